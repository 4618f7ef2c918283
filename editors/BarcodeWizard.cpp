/*
 * Edits a 1-D barcode in two dialogs. The wizard holds the content, binding and look, and its
 * symbology, geometry and text settings live in public fields. The Define button opens the
 * property sheet on copies of those fields, and TakeInto writes them back only when the sheet ends
 * with OK. The content box's filter (CBarcodeEdit) is re-armed whenever the symbology or
 * check-digit setting changes, and both dialogs redraw their preview through DrawBarcode1D. On the
 * canvas side, OnOk must succeed first so that CreateBarcode or ApplyTo copy the committed values
 * onto a DBarcode and then regenerate it.
 */
#include "editors/BarcodeWizard.h"

#include <algorithm>
#include <cmath>

#include "barcode/BarcodeFront.h"
#include "barcode/BarcodeText.h"
#include "editors/BarcodePreview.h"
#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"

namespace tarnok {

using namespace editors;

namespace {

// True when name matches any entry under SameSymbology; an empty list gives false.
bool OneOf(const std::u16string& name, std::initializer_list<const char16_t*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return SameSymbology(name, n); });
}

// Converts a height in 0.01 mm to printer dots: 2540 hundredths of a millimetre make an inch.
// Example: 500 (5 mm) at 300 dpi gives 59.06, which rounds to 59 dots. Halves round away from zero
// on either sign.
int BarHeightDots(int symbolHeight, int dpi) {
    double v = static_cast<double>(symbolHeight) * dpi / 2540.0;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

// The font used when no custom font is chosen. OnInit and OnOk of the sheet fall back to the same
// height 9, weight 400 and face Arial.
win::LOGFONTW DefaultTextFont() {
    win::LOGFONTW f{};
    f.lfHeight = 9;
    f.lfWeight = 400;
    win::SetFaceName(f, u"Arial");
    return f;
}

// The lengths the wizard insists on before it lets the library judge the rest.
struct LengthRule {
    // Compared exactly with the wizard's symbology in OnOk, not through SameSymbology.
    const char16_t* name;
    // withCheck applies when the library adds the check digit, so it is one shorter than
    // withoutCheck.
    int withCheck, withoutCheck;  // 0: even length
};
// Example: EAN 13 with addCheckDigit set must be typed as 12 characters, without it as 13. Code
// 128 C only needs an even count.
constexpr LengthRule kLengthRules[] = {
    {u"EAN 8", 7, 8}, {u"EAN 13", 12, 13}, {u"UPC A", 11, 12}, {u"UPC E", 7, 8}, {u"Code 128 C", 0, 0}};

}  // namespace

// ---- the content box's filter ----

void CBarcodeEdit::SetSymbology(DialogHost& host, int id, bool addCheckDigit,
                                const std::u16string& symbology) {
    // Stored for AcceptsChar, which judges each later keystroke against these two values.
    addCheckDigit_ = addCheckDigit;
    symbology_ = symbology;
    std::u16string text = host.GetText(id);
    // Text valid under the old symbology may not be valid under the new one, so it is emptied
    // rather than left for OnOk to reject.
    if (!tarnok::IsValidBarcodeText(addCheckDigit, symbology.c_str(), text.c_str())) host.SetText(id, u"");
}

bool CBarcodeEdit::AcceptsChar(char32_t ch, const std::u16string& text, int selStart, int selEnd) const {
    // Control characters (backspace, paste and similar shortcuts) are never filtered here.
    if (ch < 32) return true;
    // The library takes a single char16_t, so characters outside the BMP are refused rather than
    // truncated.
    if (ch > 0xFFFF) return false;
    // Both ends are clamped into the text. A reversed selection gives a negative count, which the
    // next line treats as none.
    int selected = std::clamp(selEnd, 0, static_cast<int>(text.size())) -
                   std::clamp(selStart, 0, static_cast<int>(text.size()));
    // The length the text will have once the selection is replaced. Example: an 8-character EAN 8
    // code fully selected counts as 0, so a new first digit is accepted.
    int length = static_cast<int>(text.size()) - std::max(selected, 0);
    return tarnok::IsValidBarcodeChar(addCheckDigit_, symbology_.c_str(), length, static_cast<char16_t>(ch));
}

// ---- the wizard ----

CBarcodeWizard::CBarcodeWizard(int localMode, LabelFields fields, int labelDpi)
    : CodeWizardBase(localMode, std::move(fields)), dpi(labelDpi), font(DefaultTextFont()) {}

// Copies every barcode setting from the element; the dpi is the element's, not the label's.
CBarcodeWizard::CBarcodeWizard(int localMode, LabelFields fields, const tarnok::DBarcode& b)
    : CodeWizardBase(localMode, std::move(fields)),
      dpi(b.Dpi()),
      printFlag(b.printFlag),
      showText(b.showText),
      textOnTop(b.textOnTop),
      addCheckDigit(b.autoCheckDigit),
      showStars(b.showStars),
      printAsGraphic(b.printAsGraphic),
      customFont(b.customFont),
      textAlign(b.textAlign),
      narrowWidth(b.narrowWidth),
      symbolHeight(b.symbolHeight),
      wideRatio(b.wideRatio),
      font(b.font),
      symbology(b.symbology) {
    // The base class's share of the element comes through here after the members above.
    CopyShared(b);
}

// The shared binding groups come first, then the symbology row, the look groups and the preview,
// in the order the layout lists them.
DialogLayout CBarcodeWizard::Layout() const {
    DialogLayout layout{.dialogId = kDialogId,
                        .caption = u"一维码向导",
                        .headerTitle = u"条码对象",
                        .headerDescription = u"定义条码对象的内容和样式。",
                        .groups = BindingGroups()};
    layout.groups.push_back(
        {.title = u"条码类型(T)",
         .rows = {{{.kind = ControlKind::Edit, .id = kSymbologyName, .width = 130, .readOnly = true},
                   {.kind = ControlKind::Button, .id = kDefine, .text = u"定义(D)..."}}},
         .column = 1});
    for (GroupSpec& g : LookGroups(u"前景颜色(C)")) layout.groups.push_back(std::move(g));
    layout.groups.push_back(PreviewGroup(PreviewWidth(), PreviewHeight()));
    return layout;
}

void CBarcodeWizard::OnInit() {
    // The filter is armed before InitShared writes the stored content into the box and draws the
    // first preview.
    edit_.SetSymbology(Host(), kContent, addCheckDigit, symbology);
    Host().SetText(kSymbologyName, symbology);
    InitShared(true);
}

// Only the Define button is handled here; every other command goes to the base's binding and
// rotation handling.
void CBarcodeWizard::OnCommand(int id) {
    if (id != kDefine) {
        CodeWizardBase::OnCommand(id);
        return;
    }
    // The sheet starts from copies of this wizard's fields, so cancelling it changes nothing.
    CBarcodeEditor sheet(*this);
    if (sheet.DoModal() != IDOK) return;
    sheet.TakeInto(*this);
    Host().SetText(kSymbologyName, symbology);
    // Re-armed after TakeInto so that content the new symbology cannot encode is cleared before
    // the preview is redrawn.
    edit_.SetSymbology(Host(), kContent, addCheckDigit, symbology);
    UpdatePreview();
}

bool CBarcodeWizard::AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart,
                                 int selEnd) const {
    // Only the content box is filtered by symbology; other boxes keep the dialog's own filtering.
    if (id == kContent) return edit_.AcceptsChar(ch, text, selStart, selEnd);
    return EditorDialog::AcceptsChar(id, ch, text, selStart, selEnd);
}

// Checks run in a fixed order, and the first failure shows a balloon and keeps the dialog open:
// empty content, the fixed lengths, the binding, the float boxes, then the library's own
// judgement. Nothing is committed until all pass.
bool CBarcodeWizard::OnOk() {
    std::u16string content = Host().GetText(kContent);
    if (content.empty()) {
        Host().ShowBalloon(kContent, u"内容不能为空");
        return false;
    }
    // Names are distinct, so at most one rule applies. A non-matching rule is skipped, and the
    // even-length rule continues after passing.
    for (const LengthRule& rule : kLengthRules) {
        if (symbology != rule.name) continue;  // exact names here, case included
        std::u16string name(rule.name);
        if (rule.withCheck == 0) {
            if (content.size() % 2 != 0) {
                Host().ShowBalloon(kContent, u"[" + name + u"]内容长度必须为偶数");
                return false;
            }
            continue;
        }
        // Example: UPC A with the check digit added requires 11 characters; typing 12 fails with
        // the required count in the message.
        int required = addCheckDigit ? rule.withCheck : rule.withoutCheck;
        if (static_cast<int>(content.size()) != required) {
            // to_string yields only ASCII digits, so widening each char to char16_t gives the same
            // number.
            std::string n = std::to_string(required);
            Host().ShowBalloon(kContent,
                               u"[" + name + u"]内容长度必须等于" + std::u16string(n.begin(), n.end()));
            return false;
        }
    }
    // ReadBinding reports its own errors, and so does ValidateFloats, so both just return false
    // here.
    Binding binding;
    if (!ReadBinding(binding)) return false;
    if (!ValidateFloats()) return false;
    // Content the symbology cannot encode (pasted, a line break) would make
    // an element without bars: refused with the library's reason.
    std::u16string shown = ShownText(content, binding.dataSource, binding.format);
    // The library judges the text that will actually be encoded, which is the formatted value when
    // a format rule is bound. An empty result means acceptable.
    std::u16string why = tarnok::BarcodeTextError(addCheckDigit, symbology.c_str(), shown.c_str());
    if (!why.empty()) {
        Host().ShowBalloon(kContent, why);
        return false;
    }
    // Only now do the typed content, binding, colours, rotation and border become the wizard's
    // committed values that CreateBarcode and ApplyTo read.
    CommitShared(content, binding);
    return true;
}

bool CBarcodeWizard::DrawPreviewSymbol(const std::u16string& content, Gdiplus::GraphicsPath& path,
                                       Gdiplus::Size& size, int& module) const {
    // The narrow bar width is the module the preview scales by and sizes the quiet zone with; it
    // is at least 1 so a width of 0 still gives a visible scale.
    module = std::max(narrowWidth, 1);
    // The font is passed only when custom, so the library otherwise uses its own text font.
    return tarnok::DrawBarcode1D(&path, &size, symbology.c_str(), content.c_str(), narrowWidth,
                                 BarHeightDots(symbolHeight, dpi), textAlign, addCheckDigit, showStars,
                                 showText, textOnTop, wideRatio, customFont ? &font : nullptr);
}

std::unique_ptr<tarnok::DBarcode> CBarcodeWizard::CreateBarcode(
    tarnok::DPaper* paper, win::POINT at, const std::function<void()>& clearKeyMarks) const {
    // typedContent is set by CommitShared, so this is only meaningful after OnOk has returned
    // true.
    if (typedContent.empty()) return nullptr;
    auto barcode = std::make_unique<tarnok::DBarcode>(paper);
    barcode->x = at.x;
    barcode->y = at.y;
    ApplyTo(*barcode, clearKeyMarks);
    return barcode;
}

void CBarcodeWizard::ApplyTo(tarnok::DBarcode& b, const std::function<void()>& clearKeyMarks) const {
    b.printFlag = printFlag;
    b.showText = showText;
    b.textOnTop = textOnTop;
    b.autoCheckDigit = addCheckDigit;
    b.showStars = showStars;
    b.customFont = customFont;
    b.printAsGraphic = printAsGraphic;
    b.textAlign = textAlign;
    b.narrowWidth = narrowWidth;
    // The sheet allows up to 30000, but the element never gets more than its own maximum.
    b.symbolHeight = std::min(symbolHeight, tarnok::DBarcode::kMaxSymbolHeight);
    b.wideRatio = wideRatio;
    b.symbology = symbology;
    // Without a custom font the element keeps whatever font it already had.
    if (customFont) b.font = font;
    ApplyShared(*this, b, clearKeyMarks);
    // Runs after every field and the shared values are set, so the element is rebuilt from the
    // final state.
    b.Regenerate();
}

// ---- the property sheet ----

const std::vector<std::u16string>& CBarcodeEditor::Symbologies() {
    // The order here is the order of the sheet's tree, and a tree selection index is an index into
    // this vector. Being static, the pointers SelectedName returns stay valid.
    static const std::vector<std::u16string> names = {u"Codabar",
                                                      u"Code 11",
                                                      u"Code 39",
                                                      u"Code 39 Extended",
                                                      u"Code 93",
                                                      u"Code 93 Extended",
                                                      u"Code 128",
                                                      u"Code 128 A",
                                                      u"Code 128 B",
                                                      u"Code 128 C",
                                                      u"EAN 8",
                                                      u"EAN 13",
                                                      u"Interleaved 2 of 5",
                                                      u"Standard 2 of 5",
                                                      u"Plessey",
                                                      u"UPC A",
                                                      u"UPC E",
                                                      u"Postnet"};
    return names;
}

// dpi is copied for the preview's dot conversion only; TakeInto does not write it back.
CBarcodeEditor::CBarcodeEditor(const CBarcodeWizard& w)
    : dpi(w.dpi),
      printAsGraphic(w.printAsGraphic),
      symbology(w.symbology),
      narrowWidth(w.narrowWidth),
      symbolHeight(w.symbolHeight),
      wideRatio(w.wideRatio),
      showText(w.showText),
      textOnTop(w.textOnTop),
      customFont(w.customFont),
      textAlign(w.textAlign),
      font(w.font),
      showStars(w.showStars),
      addCheckDigit(w.addCheckDigit) {}

DialogLayout CBarcodeEditor::Layout() const {
    // firstInGroup starts a new radio group, so the text radios and the alignment radios toggle
    // independently.
    auto radio = [](int id, const char16_t* text, bool first = false) {
        return ControlRow{{.kind = ControlKind::Radio, .id = id, .text = text, .firstInGroup = first}};
    };
    auto check = [](int id, const char16_t* text) {
        return ControlRow{{.kind = ControlKind::Check, .id = id, .text = text}};
    };
    // The tree sits left. The tab strip and the pages with tabsId and page go in column 1, each
    // shown only on its tab.
    return {
        .dialogId = kDialogId,
        .caption = u"编辑条码",
        .header = HeaderKind::None,
        .groups =
            {TreeGroup(170, 330),
             {.rows = {{{.kind = ControlKind::Tabs, .id = kTabs, .items = {u"基本", u"文字", u"选项"}}}},
              .column = 1},
             {.title = u"尺寸",
              .rows = {LengthRow(u"条码高度(M)：", kHeight, 0),
                       {{.kind = ControlKind::Label, .text = u"窄条宽度(N)："},
                        {.kind = ControlKind::IntSpin, .id = kNarrow, .spinId = kNarrowSpin},
                        {.kind = ControlKind::Label, .text = u"点"}},
                       {{.kind = ControlKind::Label, .text = u"宽窄比例(R)："},
                        {.kind = ControlKind::DropList, .id = kRatio, .width = 80}}},
              .column = 1,
              .tabsId = kTabs,
              .page = 0},
             {.title = u"文字",
              .rows = {radio(kNoText, u"没有文字(N)", true), radio(kTextBelow, u"条码下方(B)"),
                       radio(kTextAbove, u"条码上方(A)")},
              .column = 1,
              .tabsId = kTabs,
              .page = 1},
             {.title = u"对齐",
              .rows = {radio(kAlignCentre, u"居中对齐(C)", true), radio(kAlignJustify, u"两端对齐(B)"),
                       radio(kAlignLeft, u"左对齐(L)"), radio(kAlignRight, u"右对齐(R)")},
              .column = 1,
              .tabsId = kTabs,
              .page = 1},
             {.title = u"样式",
              .rows = {check(kCustomFont, u"自定义字体(C)"),
                       {{.kind = ControlKind::FontCombo, .id = kFace, .width = 160},
                        {.kind = ControlKind::DropList, .id = kSize, .width = 60}}},
              .column = 1,
              .tabsId = kTabs,
              .page = 1},
             {.title = u"选项",
              .rows = {check(kCheckDigit, u"包括校验位(C)"), check(kStars, u"包括星号(I)")},
              .column = 1,
              .tabsId = kTabs,
              .page = 2},
             PreviewGroup(kPreviewWidth, kPreviewHeight)},
    };
}

void CBarcodeEditor::OnInit() {
    InitTree(Symbologies(), symbology, printAsGraphic);

    // "基本"
    CFloatEdit& height = Float(kHeight);
    // In 0.01 mm, so 0.01 mm to 300 mm; OnOk clamps to the same range.
    height.SetRange(1, 30000);
    height.SetValue(symbolHeight);
    Host().SetSpinRange(kNarrowSpin, 1, 100);
    Host().SetSpinPos(kNarrowSpin, narrowWidth);
    Host().SetListItems(kRatio, {u"2:1", u"3:1"});
    // Any ratio of 2.5 or more shows as 3:1, anything below as 2:1. Example: 2.0 selects index 0.
    Host().SetListSelection(kRatio, wideRatio >= 2.5f ? 1 : 0);

    // "文字"
    std::vector<std::u16string> sizes;
    // Sizes 7 to 20 fill the list in order, so the list index is the size minus 7.
    for (int n = 7; n <= 20; ++n) {
        std::string s = std::to_string(n);
        sizes.emplace_back(s.begin(), s.end());
    }
    Host().SetListItems(kSize, sizes);
    // A stored height outside 7..20 is pulled to the nearest end. Example: 25 selects 20, index
    // 13. Without a custom font the box shows 9.
    int size = customFont ? std::clamp(static_cast<int>(font.lfHeight), 7, 20) : 9;
    Host().SetListSelection(kSize, size - 7);
    Host().SetText(kFace, customFont ? win::GetFaceName(font) : u"Arial");
    Host().SetCheck(kCustomFont, customFont);
    Host().SetCheck(showText ? (textOnTop ? kTextAbove : kTextBelow) : kNoText, true);
    // 0 is left, 2 right, 3 justify, and any other value shows as centre, matching OnOk's mapping
    // back.
    int alignRadio = textAlign == 0   ? kAlignLeft
                     : textAlign == 2 ? kAlignRight
                     : textAlign == 3 ? kAlignJustify
                                      : kAlignCentre;
    Host().SetCheck(alignRadio, true);

    // "选项"
    Host().SetCheck(kStars, showStars);
    Host().SetCheck(kCheckDigit, addCheckDigit);

    // The Adapt calls read the values set above, so they come after them, and the preview last.
    AdaptGeneral();
    AdaptText();
    AdaptCheck();
    Redraw();
}

void CBarcodeEditor::AdaptGeneral() {
    // The wide-to-narrow ratio only applies to these symbologies; for the others the list is
    // disabled but keeps its value.
    Host().Enable(kRatio, OneOf(symbology, {u"Codabar", u"Code 39", u"Code 39 Extended",
                                            u"Interleaved 2 of 5", u"Standard 2 of 5"}));
}

void CBarcodeEditor::AdaptText() {
    // Postnet allows no text choice at all; EAN and UPC allow no or below-bar text but not text
    // above.
    bool postnet = SameSymbology(symbology, u"Postnet");
    bool eanUpc = OneOf(symbology, {u"EAN 8", u"EAN 13", u"UPC A", u"UPC E"});
    Host().Enable(kNoText, !postnet);
    Host().Enable(kTextBelow, !postnet);
    Host().Enable(kTextAbove, !postnet && !eanUpc);
    // Alignment and font controls are live only when text is shown for a symbology that allows
    // styling. Face and size additionally need the custom font box.
    bool style = !postnet && !eanUpc && showText;
    for (int id : {kAlignCentre, kAlignJustify, kAlignLeft, kAlignRight, kCustomFont})
        Host().Enable(id, style);
    Host().Enable(kFace, style && customFont);
    Host().Enable(kSize, style && customFont);
}

void CBarcodeEditor::AdaptCheck() {
    // The stars option is shown only for the Code 39 pair and hidden otherwise; its check state is
    // left as it was.
    Host().Show(kStars, OneOf(symbology, {u"Code 39", u"Code 39 Extended"}));
    // For the Code 93 and 128 families the box is shown checked and, not being in the enabled list
    // below, cannot be cleared. OnOk then reads it as true even when addCheckDigit was false.
    bool always = OneOf(symbology, {u"Code 93", u"Code 93 Extended", u"Code 128", u"Code 128 A",
                                    u"Code 128 B", u"Code 128 C"});
    Host().SetCheck(kCheckDigit, always || addCheckDigit);
    Host().Enable(kCheckDigit,
                  OneOf(symbology, {u"Codabar", u"Code 11", u"Code 39", u"Code 39 Extended", u"EAN 8",
                                    u"EAN 13", u"Interleaved 2 of 5", u"Standard 2 of 5", u"Plessey",
                                    u"UPC A", u"UPC E", u"Postnet"}));
}

void CBarcodeEditor::OnCommand(int id) {
    switch (id) {
        case kTree: {
            // No selection, or the symbology already shown, changes nothing.
            const std::u16string* name = SelectedName(Symbologies());
            if (!name || *name == symbology) return;
            symbology = *name;
            AdaptGeneral();
            AdaptText();
            AdaptCheck();
            Redraw();
            return;
        }
        case kRatio: {
            // Index 1 is 3:1, anything else 2:1, the same mapping OnOk uses.
            float ratio = Host().GetListSelection(kRatio) == 1 ? 3.0f : 2.0f;
            if (ratio == wideRatio) return;
            wideRatio = ratio;
            Redraw();
            return;
        }
        case kNoText:
            showText = false;
            break;
        case kTextAbove:
            // Text above implies text shown.
            showText = textOnTop = true;
            break;
        case kTextBelow:
            showText = true;
            textOnTop = false;
            break;
        case kAlignLeft:
        case kAlignCentre:
        case kAlignRight:
        case kAlignJustify: {
            // Left 0, right 2, justify 3, centre 1, the values OnInit reads back.
            int align = id == kAlignLeft ? 0 : id == kAlignRight ? 2 : id == kAlignJustify ? 3 : 1;
            bool changed = align != textAlign;
            textAlign = align;
            // Alignment only changes the picture when text is drawn.
            if (showText && changed) Redraw();
            return;
        }
        case kCustomFont:
            customFont = Host().GetCheck(kCustomFont);
            // The face and size boxes follow the check here, but font itself is rebuilt from them
            // only in OnOk.
            Host().Enable(kFace, customFont);
            Host().Enable(kSize, customFont);
            Redraw();
            return;
        case kCheckDigit:
            addCheckDigit = Host().GetCheck(kCheckDigit);
            Redraw();
            return;
        case kStars:
            showStars = Host().GetCheck(kStars);
            Redraw();
            return;
        default:
            return;
    }
    // The three text radios.
    AdaptText();
    Redraw();
}

void CBarcodeEditor::OnTextChanged(int id) {
    if (id == kNarrow) {
        // While the spin control has focus the change is skipped.
        if (Host().HasFocus(kNarrowSpin)) return;
        int width = Host().GetSpinPos(kNarrowSpin);
        if (width == narrowWidth) return;
        narrowWidth = width;
        Redraw();
    } else if (id == kHeight) {
        // The float box's value is taken as a whole number of 0.01 mm.
        int height = Float(kHeight).GetValue();
        if (height == symbolHeight) return;
        symbolHeight = height;
        Redraw();
    }
}

void CBarcodeEditor::Redraw() {
    // Nothing is drawn before the dialog has a window.
    if (!GetHost()) return;
    // The preview shows the library's sample text for the current symbology and check-digit
    // setting, not the wizard's content.
    const char16_t* sample = tarnok::GetSampleBarcodeText(addCheckDigit, symbology.c_str());
    Gdiplus::GraphicsPath path;
    Gdiplus::Size size;
    bool drawn = tarnok::DrawBarcode1D(&path, &size, symbology.c_str(), sample, narrowWidth,
                                       BarHeightDots(symbolHeight, dpi), textAlign, addCheckDigit, showStars,
                                       showText, textOnTop, wideRatio, customFont ? &font : nullptr);
    // On failure ShowSample keeps the previous picture.
    ShowSample(drawn, path, size, kPreviewWidth, kPreviewHeight);
}

// Reads every setting from the controls rather than trusting the live fields, then always accepts.
bool CBarcodeEditor::OnOk() {
    if (const std::u16string* name = SelectedName(Symbologies())) symbology = *name;
    printAsGraphic = Host().GetCheck(kPrintAsGraphic);
    // "基本": a height the box cannot hold is kept inside its range.
    symbolHeight = std::clamp(Float(kHeight).GetValue(), 1, 30000);
    narrowWidth = std::clamp(Host().GetSpinPos(kNarrowSpin), 1, 100);
    wideRatio = Host().GetListSelection(kRatio) == 1 ? 3.0f : 2.0f;
    // "文字"
    showText = !Host().GetCheck(kNoText);
    // With no text chosen this is true as well, which has no effect since showText is false.
    textOnTop = !Host().GetCheck(kTextBelow);
    // A custom font ticked while the style controls are disabled (Postnet, EAN, UPC, or no text)
    // is dropped.
    customFont = Host().IsEnabled(kCustomFont) && Host().GetCheck(kCustomFont);
    // The font is rebuilt from scratch, so nothing of the previous LOGFONTW survives.
    font = win::LOGFONTW{};
    font.lfWeight = 400;
    if (customFont) {
        std::u16string face = Host().GetText(kFace);
        win::SetFaceName(font, face.empty() ? u"Arial" : face.c_str());
        int sizeSel = Host().GetListSelection(kSize);
        // No size selected falls back to 9. Example: index 3 gives height 10.
        font.lfHeight = sizeSel >= 0 ? sizeSel + 7 : 9;
    } else {
        font.lfHeight = 9;
        win::SetFaceName(font, u"Arial");
    }
    textAlign = Host().GetCheck(kAlignLeft)      ? 0
                : Host().GetCheck(kAlignRight)   ? 2
                : Host().GetCheck(kAlignJustify) ? 3
                                                 : 1;
    // "选项"
    addCheckDigit = Host().GetCheck(kCheckDigit);
    showStars = Host().GetCheck(kStars);
    return true;
}

// Called by the wizard only after DoModal returned IDOK. dpi is not written back.
void CBarcodeEditor::TakeInto(CBarcodeWizard& w) const {
    w.printAsGraphic = printAsGraphic;
    w.symbology = symbology;
    w.narrowWidth = narrowWidth;
    w.symbolHeight = symbolHeight;
    w.wideRatio = wideRatio;
    w.showText = showText;
    w.textOnTop = textOnTop;
    w.customFont = customFont;
    w.textAlign = textAlign;
    w.font = font;
    w.showStars = showStars;
    w.addCheckDigit = addCheckDigit;
}

}  // namespace tarnok
