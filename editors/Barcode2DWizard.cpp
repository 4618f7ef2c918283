/*
 * Implements the 2-D code wizard and the property sheet it opens. The wizard keeps the element's
 * settings as plain members, loaded from an existing DBarcode2D or left at their defaults. The
 * sheet copies those members on construction, lets the user pick the symbology, magnification and
 * QR details against a live sample, and on OK writes them back through TakeInto. The wizard's OnOk
 * refuses empty or unencodable content, and CreateBarcode2D or ApplyTo then write the members into
 * an element, handing over any newly chosen logo. Vertical magnification counts only for PDF 417;
 * the other symbologies reuse the horizontal value.
 */
#include "editors/Barcode2DWizard.h"

#include <algorithm>

#include "barcode/BarcodeFront.h"
#include "barcode/BarcodeText.h"
#include "editors/BarcodePreview.h"
#include "editors/EditorIds.h"
#include "editors/ShapeEditors.h"

namespace tarnok {

using namespace editors;

namespace {}  // namespace

// ---- the wizard ----

CBarcode2DWizard::CBarcode2DWizard(int localMode, LabelFields fields)
    : CodeWizardBase(localMode, std::move(fields)) {}

// printable is an int on the element and becomes a bool here; the logo is shared with the element,
// so shownPicture starts as the element's picture.
CBarcode2DWizard::CBarcode2DWizard(int localMode, LabelFields fields, const tarnok::DBarcode2D& c)
    : CodeWizardBase(localMode, std::move(fields)),
      printed(c.printable != 0),
      printAsGraphic(c.printAsGraphic),
      autoExtend(c.qrAutoExtend),
      magnificationX(c.magnificationX),
      magnificationY(c.magnificationY),
      level(c.qrLevel),
      version(c.qrVersion),
      mask(c.qrMask),
      fixedSize(c.fixedSize),
      symbology(c.symbology),
      shownPicture(c.logo) {
    CopyShared(c);
}

CBarcode2DWizard::~CBarcode2DWizard() = default;

// Within this file, PDF 417 is the only symbology whose vertical magnification differs from the
// horizontal one.
bool CBarcode2DWizard::IsPdf417() const { return SameSymbology(symbology, u"PDF 417"); }

// Groups appear in push order: binding groups, fixed size, symbology name with its define button,
// look groups, logo, and last the preview.
DialogLayout CBarcode2DWizard::Layout() const {
    DialogLayout layout{.dialogId = kDialogId,
                        .caption = u"二维码向导",
                        .headerTitle = u"二维码对象",
                        .headerDescription = u"定义二维码对象的内容和样式。",
                        .groups = BindingGroups()};
    layout.groups.push_back(
        {.rows = {{{.kind = ControlKind::Check, .id = kFixedSize, .text = u"固定大小"}}}});
    layout.groups.push_back(
        {.title = u"条码类型(T)",
         .rows = {{{.kind = ControlKind::Edit, .id = kSymbologyName, .width = 130, .readOnly = true},
                   {.kind = ControlKind::Button, .id = kDefine, .text = u"定义(D)..."}}},
         .column = 1});
    for (GroupSpec& g : LookGroups(u"字体颜色(C)")) layout.groups.push_back(std::move(g));
    layout.groups.push_back(
        {.title = u"LOGO图片(L)",
         .rows = {{{.kind = ControlKind::Picture, .id = kLogo, .width = 64, .height = 64},
                   {.kind = ControlKind::Button, .id = kChooseLogo, .text = u"选择(D)..."}}},
         .column = 2});
    layout.groups.push_back(PreviewGroup(PreviewWidth(), PreviewHeight()));
    return layout;
}

void CBarcode2DWizard::OnInit() {
    // An empty symbology leaves the read-only box as it was created.
    if (!symbology.empty()) Host().SetText(kSymbologyName, symbology);
    Host().SetCheck(kFixedSize, fixedSize);
    // The flag tells InitShared whether typedContent already holds text.
    InitShared(!typedContent.empty());
}

void CBarcode2DWizard::OnCommand(int id) {
    if (id == kDefine) {
        // The sheet works on copies; the wizard changes only when the sheet ends with IDOK and
        // TakeInto copies the values back.
        CBarcode2DEditor sheet(*this);
        if (sheet.DoModal() != IDOK) return;
        sheet.TakeInto(*this);
        Host().SetText(kSymbologyName, symbology);
        UpdatePreview();
    } else if (id == kChooseLogo) {
        std::unique_ptr<Gdiplus::Bitmap> loaded = ChoosePicture(Host());
        if (!loaded) return;
        // The shown picture is the new one; the element's stays untouched
        // until OK, an earlier choice is dropped.
        newPicture = std::move(loaded);
        // Aliasing constructor with an empty owner: shownPicture points at newPicture's bitmap
        // without owning it, so newPicture stays the only owner until ApplyTo releases it.
        shownPicture = std::shared_ptr<Gdiplus::Bitmap>(std::shared_ptr<Gdiplus::Bitmap>(), newPicture.get());
        Host().Repaint();
    } else {
        CodeWizardBase::OnCommand(id);
    }
}

const Gdiplus::Bitmap* CBarcode2DWizard::PictureOf(int id) const {
    if (id == kLogo) return shownPicture.get();
    return CodeWizardBase::PictureOf(id);
}

bool CBarcode2DWizard::OnOk() {
    std::u16string content = Host().GetText(kContent);
    if (content.empty()) {
        Host().ShowBalloon(kContent, u"内容不能为空！");
        return false;
    }
    Binding binding;
    // Stops at the first failing step; the binding read here also shapes the text checked below.
    if (!ReadBinding(binding)) return false;
    if (!ValidateFloats()) return false;
    // A content the symbol cannot hold would leave the element without a code.
    std::u16string shown = ShownText(content, binding.dataSource, binding.format);
    std::u16string why = tarnok::BarcodeTextError(false, symbology.c_str(), shown.c_str());
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    int module = 1;
    // Drawing is tried only when the text check passed; if drawing fails, a generic message
    // carrying the symbology results, such as "[QR Code] The text is too long or cannot be
    // encoded."
    if (why.empty() && !DrawPreviewSymbol(shown, path, size, module))
        why = u"[" + symbology + u"] The text is too long or cannot be encoded.";
    if (!why.empty()) {
        Host().ShowBalloon(kContent, why);
        return false;
    }
    CommitShared(content, binding);
    // fixedSize is read only after every check passes, so a refused OK leaves it as it was.
    fixedSize = Host().GetCheck(kFixedSize);
    return true;
}

bool CBarcode2DWizard::DrawPreviewSymbol(const std::u16string& content, Gdiplus::GraphicsPath& path,
                                         Gdiplus::Size& size, int& module) const {
    // PDF 417 uses its own Y factor and the others use X for both axes; module is the smaller
    // factor, at least 1. PDF 417 with X 3 and Y 2 gives 2, and X 0 gives 1.
    int magY = IsPdf417() ? magnificationY : magnificationX;
    module = std::max(1, std::min(magnificationX, magY));
    return tarnok::DrawBarcode2D(&path, &size, symbology.c_str(), content.c_str(), magnificationX, magY,
                                 level, version, autoExtend, mask);
}

std::unique_ptr<tarnok::DBarcode2D> CBarcode2DWizard::CreateBarcode2D(
    tarnok::DPaper* paper, win::POINT at, const std::function<void()>& clearKeyMarks) {
    // With no content typed, no element is made and the caller gets null.
    if (typedContent.empty()) return nullptr;
    auto code = std::make_unique<tarnok::DBarcode2D>(paper);
    code->x = at.x;
    code->y = at.y;
    ApplyTo(*code, clearKeyMarks, true);
    return code;
}

void CBarcode2DWizard::ApplyTo(tarnok::DBarcode2D& c, const std::function<void()>& clearKeyMarks,
                               bool isNew) {
    c.printable = printed ? 1 : 0;
    c.printAsGraphic = printAsGraphic;
    c.fixedSize = fixedSize;
    // Both factors are clamped to 1..100, the spin range the sheet offers: 0 becomes 1 and 250
    // becomes 100.
    c.magnificationX = std::clamp(magnificationX, 1, 100);
    c.magnificationY = std::clamp(IsPdf417() ? magnificationY : magnificationX, 1, 100);
    c.qrVersion = version;
    c.qrLevel = level;
    c.qrMask = mask;
    c.qrAutoExtend = autoExtend;
    c.symbology = symbology;
    ApplyShared(*this, c, clearKeyMarks);
    if (newPicture) {
        // Ownership passes to the element; release empties newPicture, so a second ApplyTo cannot
        // hand over the same bitmap again, and shownPicture now shares the element's logo.
        c.logo = std::shared_ptr<Gdiplus::Bitmap>(newPicture.release());
        shownPicture = c.logo;
    }
    // Regenerate runs last, once every field and the logo are set.
    c.Regenerate(isNew);
}

// ---- the property sheet ----

const std::vector<std::u16string>& CBarcode2DEditor::Symbologies() {
    // The tree's selection index is an index into this list, so the order of the names matters.
    static const std::vector<std::u16string> names = {u"QR Code", u"PDF 417", u"Data Matrix"};
    return names;
}

// Copies only the settings the sheet edits; no reference to the wizard is kept.
CBarcode2DEditor::CBarcode2DEditor(const CBarcode2DWizard& w)
    : printAsGraphic(w.printAsGraphic),
      symbology(w.symbology),
      magnificationX(w.magnificationX),
      magnificationY(w.magnificationY),
      level(w.level),
      version(w.version),
      mask(w.mask) {}

DialogLayout CBarcode2DEditor::Layout() const {
    auto count = [](const char16_t* label, int id, int spin) {
        return ControlRow{{.kind = ControlKind::Label, .text = label},
                          {.kind = ControlKind::IntSpin, .id = id, .spinId = spin}};
    };
    auto list = [](const char16_t* label, int id) {
        return ControlRow{{.kind = ControlKind::Label, .text = label},
                          {.kind = ControlKind::DropList, .id = id, .width = 90}};
    };
    return {
        .dialogId = kDialogId,
        .caption = u"编辑二维码",
        .header = HeaderKind::None,
        .groups = {{.rows = {{{.kind = ControlKind::Label, .text = u"条码类型："}},
                             {{.kind = ControlKind::Tree, .id = kTree, .width = 140, .height = 200}}}},
                   {.rows = {{{.kind = ControlKind::Tabs, .id = kTabs, .items = {u"基本", u"细节"}}}},
                    .column = 1},
                   {.title = u"尺寸",
                    .rows = {count(u"纵向放大因子(V)：", kVertical, kVerticalSpin),
                             count(u"横向放大因子(H)：", kHorizontal, kHorizontalSpin)},
                    .column = 1,
                    .tabsId = kTabs,
                    .page = 0},
                   {.title = u"细节",
                    .rows = {list(u"版本号：", kVersion), list(u"纠错等级：", kLevel),
                             list(u"掩码编号：", kMask)},
                    .column = 1,
                    .tabsId = kTabs,
                    .page = 1},
                   PreviewGroup(kPreviewWidth, kPreviewHeight)},
    };
}

void CBarcode2DEditor::OnInit() {
    InitTree(Symbologies(), symbology, printAsGraphic);
    Host().SetSpinRange(kHorizontalSpin, 1, 100);
    Host().SetSpinPos(kHorizontalSpin, magnificationX);
    Host().SetSpinRange(kVerticalSpin, 1, 100);
    Host().SetSpinPos(kVerticalSpin, magnificationY);

    // Index 0 of both lists means automatic. A version's list index equals the version (0 to 40),
    // while a mask's index is the mask plus one, so -1 sits at index 0 and 7 at index 8.
    std::vector<std::u16string> versions{u"自动"}, masks{u"自动"};
    for (int v = 1; v <= 40; ++v) {
        std::string s = std::to_string(v);
        versions.emplace_back(s.begin(), s.end());
    }
    for (int m = 0; m <= 7; ++m) masks.push_back(std::u16string(1, static_cast<char16_t>(u'0' + m)));
    Host().SetListItems(kVersion, versions);
    Host().SetListItems(kMask, masks);
    Host().SetListItems(kLevel, {u"低", u"中", u"高", u"超高"});
    // A value outside the list leaves that list's selection unset instead of picking a wrong
    // entry.
    if (version >= 0 && version < static_cast<int>(versions.size()))
        Host().SetListSelection(kVersion, version);
    if (mask + 1 >= 0 && mask + 1 < static_cast<int>(masks.size())) Host().SetListSelection(kMask, mask + 1);
    // A level outside 0-3 shows the highest entry, index 3.
    Host().SetListSelection(kLevel, level >= 0 && level <= 3 ? level : 3);
    Adapt();
    Redraw();
}

void CBarcode2DEditor::Adapt() {
    bool qr = SameSymbology(symbology, u"QR Code"), dm = SameSymbology(symbology, u"Data Matrix"),
         pdf = SameSymbology(symbology, u"PDF 417");
    // For an unknown symbology these controls keep their enabled state; otherwise vertical
    // magnification is enabled only for PDF 417, and version, level and mask only for QR Code.
    if (qr || dm || pdf) {
        Host().Enable(kVertical, pdf);
        Host().Enable(kVerticalSpin, pdf);
        for (int id : {kVersion, kLevel, kMask}) Host().Enable(id, qr);
    }
}

void CBarcode2DEditor::OnCommand(int id) {
    switch (id) {
        case kTree: {
            int sel = Host().GetListSelection(kTree);
            // No selection, a row past the list and a click on the symbology already chosen are
            // all ignored, so only a real change redraws.
            if (sel < 0 || sel >= static_cast<int>(Symbologies().size()) || Symbologies()[sel] == symbology)
                return;
            symbology = Symbologies()[sel];
            Adapt();
            Redraw();
            return;
        }
        case kVersion:
        case kLevel:
        case kMask: {
            int sel = Host().GetListSelection(id);
            if (sel < 0) return;
            // field binds to the member the list edits; because a mask's list index is one past
            // the mask, choosing index 0 stores -1.
            int& field = id == kVersion ? version : id == kLevel ? level : mask;
            int value = id == kMask ? sel - 1 : sel;
            if (value == field) return;
            field = value;
            Redraw();
            return;
        }
        default:
            return;
    }
}

void CBarcode2DEditor::Redraw() {
    // Returns when GetHost gives none, since nothing could show the sample.
    if (!GetHost()) return;
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    int magY = SameSymbology(symbology, u"PDF 417") ? magnificationY : magnificationX;
    // The sample is always drawn with autoExtend true, whatever the wizard's own setting.
    bool drawn = tarnok::DrawBarcode2D(&path, &size, symbology.c_str(), kSample, magnificationX, magY, level,
                                       version, true, mask);
    ShowSample(drawn, path, size, kPreviewWidth, kPreviewHeight);
}

bool CBarcode2DEditor::OnOk() {
    // The tree selection, not the member, decides the symbology; with no selection the sheet stays
    // open.
    const std::u16string* name = SelectedName(Symbologies());
    if (!name) {
        Host().MessageBox(u"请选择条码类型！");
        return false;
    }
    symbology = *name;
    printAsGraphic = Host().GetCheck(kPrintAsGraphic);
    // The spin positions are read only here, on OK.
    magnificationX = Host().GetSpinPos(kHorizontalSpin);
    magnificationY = Host().GetSpinPos(kVerticalSpin);
    return true;
}

void CBarcode2DEditor::TakeInto(CBarcode2DWizard& w) const {
    w.printAsGraphic = printAsGraphic;
    w.symbology = symbology;
    w.magnificationX = magnificationX;
    // Symbologies other than PDF 417 get Y equal to X, matching what ApplyTo and DrawPreviewSymbol
    // use.
    w.magnificationY = SameSymbology(symbology, u"PDF 417") ? magnificationY : magnificationX;
    w.level = level;
    w.version = version;
    w.mask = mask;
}

}  // namespace tarnok
