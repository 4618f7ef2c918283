/*
 * Edits a label's paper settings and picks a printer to import its resolution and size.
 * CPaperWizard loads a tarnok::DPaper into its boxes in OnInit, validates them in OnOk and writes
 * the result back into paper only when OK succeeds. The Import button opens CDevModeDlg modally
 * over the wizard to fill the DPI and size boxes. EditPaper runs the wizard on a copy of the
 * current paper, keeps the original id, and asks before accepting a DPI change.
 */
#include "editors/PaperWizard.h"

#include "core/TextHelpers.h"
#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"
#include "ui/PaperTextures.h"

using namespace editors;

namespace {

// One length box: its edit and spin ids, the DPaper field it maps to, and the range given to its
// CFloatEdit.
struct LengthBox {
    int edit, spin, tarnok::DPaper::*field;
    int minimum, maximum;
};

// Both OnInit and OnOk walk this table, so adding a row here loads and saves another length field.
// The two offsets are the only fields that may go negative, within ±10000.
constexpr LengthBox kLengths[] = {
    {CPaperWizard::kWidth, CPaperWizard::kWidthSpin, &tarnok::DPaper::labelWidth, 0, 100000},
    {CPaperWizard::kHeight, CPaperWizard::kHeightSpin, &tarnok::DPaper::labelHeight, 0, 100000},
    {CPaperWizard::kColumnGap, CPaperWizard::kColumnGapSpin, &tarnok::DPaper::columnGap, 0, 100000},
    {CPaperWizard::kRowGap, CPaperWizard::kRowGapSpin, &tarnok::DPaper::rowGap, 0, 100000},
    {CPaperWizard::kTop, CPaperWizard::kTopSpin, &tarnok::DPaper::marginTop, 0, 100000},
    {CPaperWizard::kBottom, CPaperWizard::kBottomSpin, &tarnok::DPaper::marginBottom, 0, 100000},
    {CPaperWizard::kLeft, CPaperWizard::kLeftSpin, &tarnok::DPaper::marginLeft, 0, 100000},
    {CPaperWizard::kRight, CPaperWizard::kRightSpin, &tarnok::DPaper::marginRight, 0, 100000},
    {CPaperWizard::kOffsetH, CPaperWizard::kOffsetHSpin, &tarnok::DPaper::offsetHorizontal, -10000, 10000},
    {CPaperWizard::kOffsetV, CPaperWizard::kOffsetVSpin, &tarnok::DPaper::offsetVertical, -10000, 10000},
    {CPaperWizard::kRadius, CPaperWizard::kRadiusSpin, &tarnok::DPaper::cornerRadius, 0, 100000},
};

// Pairs a radio id with the value that selecting it stores.
struct Choice {
    int id, value;
};
constexpr Choice kTextures[] = {{CPaperWizard::kTextureNone, 0},
                                {CPaperWizard::kTextureBox, 1},
                                {CPaperWizard::kTextureCloth, 2},
                                {CPaperWizard::kTextureWall, 3}};
constexpr Choice kRotations[] = {{CPaperWizard::kRotate0, 0},
                                 {CPaperWizard::kRotate90, 90},
                                 {CPaperWizard::kRotate180, 180},
                                 {CPaperWizard::kRotate270, 270}};

// Folds only ASCII capitals. Every other character is compared exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

// ---- CDevModeDlg ----

DialogLayout CDevModeDlg::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"请选择打印机",
            .header = HeaderKind::None,
            .groups = {{.rows = {{{.kind = ControlKind::DropList, .id = kPrinterList, .width = 260}}}}}};
}

void CDevModeDlg::OnInit() {
    names_.clear();
    // The list is rebuilt each time. OnOk indexes names_ with the list's selection, so both must
    // keep the same order.
    printers_.ListPrinters(names_);
    Host().SetListItems(kPrinterList, names_);
}

bool CDevModeDlg::OnOk() {
    int i = Host().GetListSelection(kPrinterList);
    // No selection, or one past the names, keeps the dialog open with a message.
    if (i < 0 || i >= static_cast<int>(names_.size())) {
        Host().MessageBox(u"请选择一个打印机！");
        return false;
    }
    PrinterParams read;
    // A printer whose parameters cannot be read keeps the dialog open. The params and printerName
    // fields are set only on success.
    if (!printers_.ReadParams(names_[i], read)) {
        Host().MessageBox(u"获取打印机参数失败！");
        return false;
    }
    params = read;
    printerName = names_[i];
    return true;
}

// ---- CPaperWizard ----

const std::vector<std::u16string>& CPaperWizard::Languages() {
    // LanguageIndex and OnOk use this order to map list positions to stored names.
    static const std::vector<std::u16string> list = {u"ZPLII",
                                                     u"PPLA",
                                                     u"PPLB",
                                                     u"PPLE",
                                                     u"IPL",
                                                     u"ESC",
                                                     u"CPCL",
                                                     u"TSPL",
                                                     u"CPCL-HM",
                                                     u"CPCL-HM-A300S",
                                                     u"CPCL-SP-T11/L21",
                                                     u"CPCL-ZICOX-CC3",
                                                     u"TSPL-SP-T11/L21",
                                                     u"TSPL-GP-3120TU"};
    return list;
}

int CPaperWizard::LanguageIndex(const std::u16string& name) {
    // The first entry that starts with name, ignoring ASCII case, wins. An empty or unmatched name
    // gives 0. Examples: "ppl" gives 1 (PPLA), and "cpcl-hm" gives 8 rather than the longer entry
    // after it.
    if (name.empty()) return 0;
    const auto& list = Languages();
    for (size_t i = 0; i < list.size(); ++i) {
        const std::u16string& entry = list[i];
        // Entries shorter than the name cannot start with it.
        if (entry.size() < name.size()) continue;
        bool match = true;
        for (size_t k = 0; k < name.size() && match; ++k) match = Lower(entry[k]) == Lower(name[k]);
        if (match) return static_cast<int>(i);
    }
    return 0;
}

// Defaults for a new paper. The id is a freshly generated GUID string.
CPaperWizard::CPaperWizard(int localMode) : localMode_(localMode) {
    paper.labelWidth = 6500;
    paper.labelHeight = 4500;
    paper.rows = 1;
    paper.columns = 1;
    paper.dpi = 203;
    paper.backgroundColor = 0xFFFFFF;
    paper.language = u"ZPLII";
    tarnok::NewGuidStringW(paper.id);
}

// Editing an existing paper starts from a copy of it.
CPaperWizard::CPaperWizard(int localMode, const tarnok::DPaper& p) : paper(p), localMode_(localMode) {}

DialogLayout CPaperWizard::Layout() const {
    DialogLayout l{.dialogId = kDialogId,
                   .caption = u"标签设置向导",
                   .headerTitle = u"标签尺寸",
                   .headerDescription = u"设置标签版面尺寸。"};
    l.groups.push_back(
        {.title = u"尺寸(S)",
         .rows = {LengthRow(u"宽度(W)：", kWidth, kWidthSpin), LengthRow(u"高度(H)：", kHeight, kHeightSpin),
                  CountRow(u"列数(C)：", kColumns, kColumnsSpin), CountRow(u"行数(R)：", kRows, kRowsSpin),
                  LengthRow(u"列间距(X)：", kColumnGap, kColumnGapSpin),
                  LengthRow(u"行间距(Y)：", kRowGap, kRowGapSpin)}});
    l.groups.push_back(
        {.title = u"边距(M)",
         .rows = {LengthRow(u"上(T)：", kTop, kTopSpin), LengthRow(u"下(B)：", kBottom, kBottomSpin),
                  LengthRow(u"左(L)：", kLeft, kLeftSpin), LengthRow(u"右(R)：", kRight, kRightSpin)}});
    l.groups.push_back({.title = u"偏移(O)",
                        .rows = {LengthRow(u"水平(H)：", kOffsetH, kOffsetHSpin),
                                 LengthRow(u"垂直(V)：", kOffsetV, kOffsetVSpin)}});
    l.groups.push_back({.title = u"圆角半径(R)",
                        .rows = {{{.kind = ControlKind::FloatEdit, .id = kRadius, .spinId = kRadiusSpin},
                                  {.kind = ControlKind::Label, .text = u"毫米"}}},
                        .column = 1});
    l.groups.push_back({.title = u"打印机(P)",
                        .rows = {CountRow(u"DPI：", kDpi, kDpiSpin),
                                 {{.kind = ControlKind::Label, .text = u"语言："},
                                  {.kind = ControlKind::DropList, .id = kLanguage, .width = 150}},
                                 {{.kind = ControlKind::Button, .id = kImport, .text = u"导入打印机参数"}}},
                        .column = 1});
    l.groups.push_back({.title = u"背景色(C)",
                        .rows = {{{.kind = ControlKind::ColourButton,
                                   .id = kBackground,
                                   .autoLabel = u"默认",
                                   .autoColour = 0xFFFFFF}}},
                        .column = 1});
    l.groups.push_back(
        {.title = u"背景图(I)",
         .rows = {{{.kind = ControlKind::Radio, .id = kTextureNone, .text = u"无", .firstInGroup = true},
                   {.kind = ControlKind::Radio, .id = kTextureBox, .text = u"箱纹"},
                   {.kind = ControlKind::Radio, .id = kTextureCloth, .text = u"布纹"},
                   {.kind = ControlKind::Radio, .id = kTextureWall, .text = u"墙纹"}},
                  {{.kind = ControlKind::Picture, .id = kTextureBoxSample, .width = 54, .height = 20},
                   {.kind = ControlKind::Picture, .id = kTextureClothSample, .width = 54, .height = 20},
                   {.kind = ControlKind::Picture, .id = kTextureWallSample, .width = 54, .height = 20}}},
         .column = 1});
    l.groups.push_back(
        {.title = u"旋转(R)",
         .rows = {{{.kind = ControlKind::Radio, .id = kRotate0, .text = u"0°", .firstInGroup = true},
                   {.kind = ControlKind::Radio, .id = kRotate90, .text = u"90°"},
                   {.kind = ControlKind::Radio, .id = kRotate180, .text = u"180°"},
                   {.kind = ControlKind::Radio, .id = kRotate270, .text = u"270°"}}},
         .column = 1});
    return l;
}

// The three sample pictures show the same texture numbers 1 to 3 that kTextures stores for their
// radios.
const Gdiplus::Bitmap* CPaperWizard::PictureOf(int id) const {
    // The design view's own paper textures.
    switch (id) {
        case kTextureBoxSample:
            return tarnok::LoadPaperTexture(1);
        case kTextureClothSample:
            return tarnok::LoadPaperTexture(2);
        case kTextureWallSample:
            return tarnok::LoadPaperTexture(3);
        default:
            return nullptr;
    }
}

void CPaperWizard::OnInit() {
    for (const LengthBox& b : kLengths) {
        CFloatEdit& e = Float(b.edit, b.spin);
        e.SetRange(b.minimum, b.maximum);
        // A stored length outside its range is still shown, and ValidateFloats refuses it at OK.
        e.SetValue(paper.*b.field);
    }
    // A stored rotation other than 0, 90, 180 or 270 shows as 0°.
    int rotation = 0;
    for (const Choice& c : kRotations)
        if (c.value == paper.rotation) rotation = c.value;
    for (const Choice& c : kRotations) Host().SetCheck(c.id, c.value == rotation);
    // Rows and columns are limited to 1..1000. SetSpinPos clamps a stored value outside that
    // range.
    const std::pair<int, int> counts[] = {{kRowsSpin, paper.rows}, {kColumnsSpin, paper.columns}};
    for (auto [spin, value] : counts) {
        Host().SetSpinRange(spin, 1, 1000);
        Host().SetSpinPos(spin, value);
    }
    Host().SetSpinRange(kDpiSpin, tarnok::kMinDpi, tarnok::kMaxDpi);
    Host().SetSpinPos(kDpiSpin, paper.dpi);
    Host().SetColour(kBackground, paper.backgroundColor);
    Host().SetListItems(kLanguage, Languages());
    Host().SetListSelection(kLanguage, LanguageIndex(paper.language));
    // A texture value that matches no choice leaves every texture radio unchecked.
    for (const Choice& c : kTextures) Host().SetCheck(c.id, c.value == paper.texture);
}

bool CPaperWizard::AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart,
                               int selEnd) const {
    // The left and right margins and the corner radius take digits only.
    if (id == kLeft || id == kRight || id == kRadius) return AcceptsDigitChar(ch);
    return EditorDialog::AcceptsChar(id, ch, text, selStart, selEnd);
}

void CPaperWizard::OnCommand(int id) {
    if (id == kImport) Import();
}

bool CPaperWizard::OnOk() {
    // ValidateFloats runs first, so every length read below has passed its range check.
    if (!ValidateFloats()) return false;
    // Into a copy: a refused OK hands nothing back.
    tarnok::DPaper p = paper;
    for (const LengthBox& b : kLengths) p.*b.field = Float(b.edit).GetValue();
    p.rows = Host().GetSpinPos(kRowsSpin);
    p.columns = Host().GetSpinPos(kColumnsSpin);
    p.dpi = Host().GetSpinPos(kDpiSpin);
    p.backgroundColor = Host().GetColour(kBackground);
    // With no rotation radio checked, the rotation is 0. The same fallback applies to the texture
    // below.
    p.rotation = 0;
    for (const Choice& c : kRotations)
        if (Host().GetCheck(c.id)) p.rotation = c.value;
    // Integer halves are used. Example: with width 6500 the radius may be at most 3250, and 3251
    // is refused with a balloon on the radius box.
    if (p.cornerRadius > p.labelWidth / 2) {
        Host().ShowBalloon(kRadius, u"圆角半径不能超过宽度的1/2");
        return false;
    }
    if (p.cornerRadius > p.labelHeight / 2) {
        Host().ShowBalloon(kRadius, u"圆角半径不能超过高度的1/2");
        return false;
    }
    // No selection, or an index past the list, stores the first language.
    int lang = Host().GetListSelection(kLanguage);
    p.language = Languages()[lang >= 0 && lang < static_cast<int>(Languages().size()) ? lang : 0];
    p.texture = 0;
    for (const Choice& c : kTextures)
        if (Host().GetCheck(c.id)) p.texture = c.value;
    paper = p;
    return true;
}

void CPaperWizard::Import() {
    // Injected printer info is used when set. Otherwise the wizard creates its own once and keeps
    // it for later imports.
    if (!printers_) {
        if (!ownPrinters_) ownPrinters_ = CreateSpoolerPrinterInfo();
        printers_ = ownPrinters_.get();
    }
    CDevModeDlg dlg(*printers_);
    if (dlg.DoModal() != IDOK) return;
    // A resolution the DPI box cannot hold is left out rather than clamped
    // into a different one.
    if (dlg.params.hasDpi && dlg.params.dpi >= tarnok::kMinDpi && dlg.params.dpi <= tarnok::kMaxDpi)
        Host().SetSpinPos(kDpiSpin, dlg.params.dpi);
    // A size is applied only when both sides are positive. SetValue shows it even outside the
    // range, leaving the refusal to OK.
    if (dlg.params.hasSize && dlg.params.width > 0 && dlg.params.height > 0) {
        Float(kWidth).SetValue(dlg.params.width);
        Float(kHeight).SetValue(dlg.params.height);
    }
}

namespace editors {

// The returned edit has changed false when the wizard is cancelled, or when the DPI differs and
// ask is missing or does not answer IDYES.
PaperEdit EditPaper(int localMode, const tarnok::DPaper& current,
                    const std::function<int(const std::u16string& question)>& ask,
                    PrinterInfoSource* printers) {
    PaperEdit edit;
    CPaperWizard wizard(localMode, current);
    if (printers) wizard.SetPrinterInfo(printers);
    if (wizard.DoModal() != IDOK) return edit;
    edit.paper = wizard.paper;
    // The id is always taken from current, so the wizard cannot change it.
    edit.paper.id = current.id;
    if (edit.paper.dpi != current.dpi) {
        // Declining the DPI change discards the whole edit, not just the new DPI.
        if (!ask || ask(kMsgDpiChange) != IDYES) return edit;
        edit.withDpi = true;
    } else {
        edit.paper.dpi = current.dpi;
    }
    edit.changed = true;
    return edit;
}

}  // namespace editors
