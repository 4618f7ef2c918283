/*
 * Builds and runs the word-art wizard and the picture-list style chooser it opens. The wizard's
 * constructors copy an element's fields, or defaults with a 96-dpi default font, into public
 * members. OnInit pushes those members into the host's controls, and OnCommand keeps enable states
 * and the style label in step as boxes are ticked or a style is picked. OnOk reads the controls
 * back into the members, and ApplyTo writes the members onto a DWordArt. The style member changes
 * only through the chooser, never at OK, and the angle-step spin is enabled only while style is 1.
 */
#include "editors/WordArtWizard.h"

#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"

namespace tarnok {

using namespace editors;

// ---- style chooser ----

DialogLayout CWordArtStyleDlg::Layout() const {
    // The item images follow kPictureOf, so list position s shows strip picture kPictureOf[s].
    // Position s is also the style number that OnOk stores, so style 0, for example, shows picture
    // index 4.
    return {.dialogId = kDialogId,
            .caption = u"艺术字样式",
            .header = HeaderKind::None,
            .groups = {{.rows = {{{.kind = ControlKind::IconList,
                                   .id = kList,
                                   .width = 560,
                                   .height = 260,
                                   .imageResource = kPictures,
                                   .imageWidth = kPictureWidth,
                                   .itemImages = {std::begin(kPictureOf), std::end(kPictureOf)}}}}}}};
}

void CWordArtStyleDlg::OnInit() {
    std::vector<std::u16string> names;
    // Names go in style order 0 to 7, so the selected index that OnOk reads is already a style
    // number.
    for (int s = 0; s < 8; ++s) names.push_back(tarnok::DWordArt::StyleName(s));
    Host().SetListItems(kList, names);
}

bool CWordArtStyleDlg::OnOk() {
    // A negative selection (nothing chosen) or an index past the eight styles returns false. That
    // keeps the dialog open and leaves style unchanged.
    int i = Host().GetListSelection(kList);
    if (i < 0 || i >= 8) return false;
    style = i;
    return true;
}

// ---- wizard ----

CLabelArtWizard::CLabelArtWizard() : font(DialogFont::Default(96).ToElement()) {}

// The element stores printable as a number, so any nonzero value reads as printable. ApplyTo
// writes it back as exactly 1 or 0.
CLabelArtWizard::CLabelArtWizard(const tarnok::DWordArt& e)
    : printable(e.printable != 0),
      outline(e.outline),
      angle(e.angle),
      colour(e.color),
      style(e.style),
      angleStep(e.angleStep),
      outlineWidth(e.outlineWidth),
      text(e.text),
      font(e.font) {}

// The angle-step spin starts disabled here; OnInit and the style button enable it only for style
// 1.
DialogLayout CLabelArtWizard::Layout() const {
    return {
        .dialogId = kDialogId,
        .caption = u"艺术字向导",
        .headerTitle = u"艺术字对象",
        .headerDescription = u"定义艺术字对象的内容和样式。",
        .groups =
            {{.title = u"内容(C)", .rows = {{{.kind = ControlKind::Edit, .id = kText, .width = 280}}}},
             {.rows = {{{.kind = ControlKind::Check, .id = kNoPrint, .text = u"不打印"},
                        {.kind = ControlKind::Check, .id = kOutline, .text = u"空心字"}}}},
             {.title = u"字体(F)",
              .rows = {{{.kind = ControlKind::Label, .id = ids::kFontCaption, .width = 150},
                        {.kind = ControlKind::Button, .id = ids::kFontButton, .text = u"选择(S)..."}}}},
             {.title = u"样式(S)",
              .rows = {{{.kind = ControlKind::Label, .id = kStyleName, .width = 150},
                        {.kind = ControlKind::Button, .id = kStyleButton, .text = u"选择(S)..."}}}},
             ColourGroup(u"字体颜色(C)", ids::kLineColour, 1),
             {.title = u"文字角度(A)",
              .rows = {{{.kind = ControlKind::IntSpin, .id = kStep, .spinId = kStepSpin, .disabled = true}}},
              .column = 1},
             RotationGroup(1),
             {.title = u"厚度(T)",
              .rows = {LengthRow(u"", kOutlineWidth, kOutlineWidthSpin, true)},
              .column = 1}},
    };
}

void CLabelArtWizard::OnInit() {
    DialogHost& h = Host();
    // The dialog font is built from the element font (lfHeight in 0.01 mm) at the screen DPI. The
    // font button and OnOk both dereference dialogFont_, so OnInit must run before any command or
    // OK.
    dialogFont_.emplace(font, h.ScreenDpi());
    h.SetText(ids::kFontCaption, dialogFont_->Caption());
    // The box shows the inverse of printable because its caption asks for not printing.
    h.SetCheck(kNoPrint, !printable);
    h.SetCheck(kOutline, outline);
    // The outline width is editable only with hollow letters. The kOutline case in OnCommand keeps
    // the same rule when the box is clicked.
    h.Enable(kOutlineWidth, outline);
    h.Enable(kOutlineWidthSpin, outline);
    h.SetText(kText, text);
    h.SetColour(ids::kLineColour, colour);
    InitRotation(angle);
    h.SetSpinRange(kStepSpin, 1, 100);
    h.SetSpinPos(kStepSpin, angleStep);
    CFloatEdit& w = Float(kOutlineWidth, kOutlineWidthSpin);
    // Widths outside 1 to 100000 make Validate in OnOk refuse.
    w.SetRange(1, 100000);
    w.SetValue(outlineWidth);
    // Only style 1 uses the angle step, so the spin is enabled just for it. The same test is
    // repeated when the style changes.
    h.Enable(kStep, style == 1);
    h.Enable(kStepSpin, style == 1);
    h.SetText(kStyleName, tarnok::DWordArt::StyleName(style));
}

void CLabelArtWizard::OnCommand(int id) {
    DialogHost& h = Host();
    switch (id) {
        case kOutline:
            h.Enable(kOutlineWidth, h.GetCheck(kOutline));
            h.Enable(kOutlineWidthSpin, h.GetCheck(kOutline));
            break;
        case kStyleButton: {
            CWordArtStyleDlg dlg;
            // Cancel in the chooser, or picking the style already set, changes nothing. A new
            // style goes straight into the member, because OnOk never reads it back from a
            // control.
            if (dlg.DoModal() != IDOK || dlg.style == style) break;
            style = dlg.style;
            h.Enable(kStep, style == 1);
            h.Enable(kStepSpin, style == 1);
            h.SetText(kStyleName, tarnok::DWordArt::StyleName(style));
            break;
        }
        case ids::kFontButton:
            ChooseFontFor(*dialogFont_);
            break;
        default:
            // Every other id, including ids the wizard does not handle itself, is passed to the
            // rotation handling.
            HandleRotationButton(id);
            break;
    }
}

bool CLabelArtWizard::OnOk() {
    DialogHost& h = Host();
    // The empty-text check runs before anything is stored, so a refusal leaves every member as it
    // was.
    if (h.GetText(kText).empty()) return h.ShowBalloon(kText, u"内容不能为空！"), false;
    // The width is taken even with hollow letters off, so a refused value
    // is refused either way.
    int width = 0;
    if (!Float(kOutlineWidth).Validate(width)) return false;
    printable = !h.GetCheck(kNoPrint);
    outline = h.GetCheck(kOutline);
    angle = ReadRotation();
    angleStep = h.GetSpinPos(kStepSpin);
    outlineWidth = width;
    text = h.GetText(kText);
    colour = h.GetColour(ids::kLineColour);
    // The font goes back to element units (0.01 mm lfHeight), the same units the constructor read.
    font = dialogFont_->ToElement();
    return true;
}

void CLabelArtWizard::ApplyTo(tarnok::DWordArt& art) const {
    // Text and font go through the element's setters; the other fields are assigned directly.
    art.printable = printable ? 1 : 0;
    art.outline = outline;
    art.angle = angle;
    art.color = colour;
    art.style = style;
    art.angleStep = angleStep;
    art.outlineWidth = outlineWidth;
    art.SetText(text.c_str());
    art.SetFont(&font);
}

}  // namespace tarnok
