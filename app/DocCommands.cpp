/*
 * Turns menu and toolbar command ids into canvas actions and menu states. CanvasCommands adapts
 * the canvas to the CommandCanvas calls, mostly by forwarding them and reporting whether something
 * changed. RunDocCommand first tries the id as a drawing tool through ToolOfCommand, then
 * dispatches the rest, reading format values from the optional FormatControls. UpdateDocCommand
 * works out the enabled and checked states from the selection counts and the canvas state. It
 * reports through handled whether the id is one it decides.
 */
#include "app/DocCommands.h"

#include "ui/UIBaseCanvas.h"

using tarnok::SelectionCounts;

// ---- CanvasCommands

bool CanvasCommands::Undo() {
    // The canvas call returns nothing, so a change is detected through undoIndex: with nothing to
    // undo the index stays put and the result is false.
    const int before = c_.undoIndex;
    c_.Undo();
    return c_.undoIndex != before;
}
bool CanvasCommands::Redo() {
    const int before = c_.undoIndex;
    c_.Redo();
    return c_.undoIndex != before;
}
// Cut and DeleteSelection return a count; zero elements means nothing changed.
bool CanvasCommands::Cut() { return c_.Cut() != 0; }
bool CanvasCommands::Copy() { return c_.Copy(); }
bool CanvasCommands::Paste() { return c_.Paste(); }
bool CanvasCommands::CanPaste() { return c_.CanPaste(); }
bool CanvasCommands::DeleteSelection() { return c_.DeleteSelection() != 0; }
// SelectAll counts as done even on an empty label.
bool CanvasCommands::SelectAll() {
    c_.SelectAll();
    return true;
}
bool CanvasCommands::SendToBack() { return c_.SendToBack(); }
bool CanvasCommands::BringToFront() { return c_.BringToFront(); }
bool CanvasCommands::EditFirstSelected() { return c_.EditFirstSelected(); }
bool CanvasCommands::NewRfid() { return c_.NewRfid(); }
bool CanvasCommands::RulersVisible() const { return c_.showRulers; }
void CanvasCommands::SetRulersVisible(bool on) { c_.SetRulersVisible(on); }
bool CanvasCommands::GridVisible() const { return c_.showGrid; }
// The grid flag is written directly and a repaint requested here, where the rulers go through the
// canvas's own setter.
void CanvasCommands::SetGridVisible(bool on) {
    c_.showGrid = on;
    c_.Invalidate();
}
bool CanvasCommands::FormatPainterOn() const { return c_.formatPainterOn; }
bool CanvasCommands::SetFormatPainter(bool on) { return c_.SetFormatPainter(on); }
int CanvasCommands::ZoomIndex() const { return c_.zoomIndex; }
void CanvasCommands::SetZoomIndex(int index) { c_.SetZoomIndex(index); }
int CanvasCommands::Tool() const { return c_.tool; }
void CanvasCommands::SetTool(int tool) { c_.SetTool(tool); }
bool CanvasCommands::SetFontFace(const std::u16string& face) { return c_.SetFontFace(face.c_str()); }
bool CanvasCommands::SetFontSize(int size) { return c_.SetFontSize(size); }
bool CanvasCommands::ToggleBold() { return c_.ToggleBold(); }
bool CanvasCommands::ToggleItalic() { return c_.ToggleItalic(); }
bool CanvasCommands::ToggleUnderline() { return c_.ToggleUnderline(); }
bool CanvasCommands::ToggleInverse() { return c_.ToggleInverse(); }
bool CanvasCommands::IsBold() const { return c_.IsBold(); }
bool CanvasCommands::IsItalic() const { return c_.IsItalic(); }
bool CanvasCommands::IsUnderline() const { return c_.IsUnderline(); }
bool CanvasCommands::IsInverse() const { return c_.IsInverse(); }
bool CanvasCommands::SetFontColour(win::COLORREF c) { return c_.SetFontColour(c); }
bool CanvasCommands::SetTextBackColour(win::COLORREF c) { return c_.SetTextBackColour(c); }
bool CanvasCommands::SetTextHAlign(int a) { return c_.SetTextHAlign(a); }
bool CanvasCommands::SetTextVAlign(int a) { return c_.SetTextVAlign(a); }
int CanvasCommands::GetTextHAlign() const { return c_.GetTextHAlign(); }
int CanvasCommands::GetTextVAlign() const { return c_.GetTextVAlign(); }
bool CanvasCommands::SetLineColour(win::COLORREF c) { return c_.SetLineColour(c); }
bool CanvasCommands::SetFillColour(win::COLORREF c) { return c_.SetFillColour(c); }
bool CanvasCommands::SetLineWidth(int units) { return c_.SetLineWidth(units); }
bool CanvasCommands::SetLineStyle(int style) { return c_.SetLineStyle(style); }
bool CanvasCommands::AlignSelection(int mode) { return c_.AlignSelection(mode); }
bool CanvasCommands::CentreHorizontally() { return c_.CentreHorizontally(); }
bool CanvasCommands::CentreVertically() { return c_.CentreVertically(); }
bool CanvasCommands::MakeSameWidth() { return c_.MakeSameWidth(); }
bool CanvasCommands::MakeSameHeight() { return c_.MakeSameHeight(); }
bool CanvasCommands::SpaceEvenlyHorizontally() { return c_.SpaceEvenlyHorizontally(); }
bool CanvasCommands::SpaceEvenlyVertically() { return c_.SpaceEvenlyVertically(); }
bool CanvasCommands::RotateSelection(int degrees) { return c_.RotateSelection(degrees); }
bool CanvasCommands::HasNoDataBinding() const { return c_.HasNoDataBinding(); }

// ---- font size

bool ParseFontSize(const std::u16string& text, int& points) {
    // Accepts an optional leading plus, then digits only. "+12" and "12" give 12, while "", "+",
    // "-5", "1.5" and "12pt" are refused and leave points unchanged.
    size_t i = (!text.empty() && text[0] == u'+') ? 1 : 0;
    if (i == text.size()) return false;  // empty, or "+" alone
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
        if (value > 100000) return false;  // no font is that large; keeps the sum in range
    }
    // Only zero can reach here as non-positive, as in "0" or "+000".
    if (value <= 0) return false;
    points = static_cast<int>(value);
    return true;
}

// ---- the command map

int ToolOfCommand(int id) {
    // Returns -1 for every id that is not a drawing tool, which tells RunDocCommand to fall
    // through to its switch.
    switch (id) {
        case cmd::kToolSelect:
            return tarnok::kToolSelect;
        case cmd::kToolLine:
            return tarnok::kToolLine;
        case cmd::kToolImage:
            return tarnok::kToolImage;
        // A click on the text and table menu buttons themselves starts their
        // first kind; their arrows offer the other.
        case cmd::kToolText:
        case cmd::kSingleLineText:
            return tarnok::kToolSingleLineText;
        case cmd::kMultiLineText:
            return tarnok::kToolMultiLineText;
        case cmd::kToolEllipse:
            return tarnok::kToolEllipse;
        case cmd::kToolBox:
            return tarnok::kToolBox;
        // The table button, the table object and the static table all start the table tool; only
        // the dynamic table starts the data grid.
        case cmd::kToolTable:
        case cmd::kTableObject:
        case cmd::kStaticTable:
            return tarnok::kToolTable;
        case cmd::kToolBarcode2D:
            return tarnok::kToolBarcode2D;
        case cmd::kToolBarcode:
            return tarnok::kToolBarcode;
        case cmd::kToolDiamond:
            return tarnok::kToolDiamond;
        case cmd::kToolWordArt:
            return tarnok::kToolWordArt;
        case cmd::kDynamicTable:
            return tarnok::kToolDataGrid;
        default:
            return -1;
    }
}

bool RunDocCommand(int id, CommandCanvas& c, FormatControls* fc, bool* changed) {
    // With no controls given, a local default-constructed FormatControls answers the format reads,
    // so the cases below need no null checks.
    FormatControls none;
    FormatControls& f = fc ? *fc : none;
    bool did = false;
    // Tool ids are settled first, and choosing a tool always counts as a change.
    if (int tool = ToolOfCommand(id); tool >= 0) {
        c.SetTool(tool);
        did = true;
    } else {
        win::COLORREF colour = 0;
        switch (id) {
            case cmd::kUndo:
                did = c.Undo();
                break;
            case cmd::kRedo:
                did = c.Redo();
                break;
            case cmd::kCut:
                did = c.Cut();
                break;
            case cmd::kCopy:
                // Copy's result is dropped and did stays false, because copying leaves the label
                // as it was.
                c.Copy();
                break;
            case cmd::kPaste:
                did = c.Paste();
                break;
            case cmd::kDelete:
                did = c.DeleteSelection();
                break;
            case cmd::kSelectAll:
                did = c.SelectAll();
                break;
            case cmd::kSendToBack:
                did = c.SendToBack();
                break;
            case cmd::kBringToFront:
                did = c.BringToFront();
                break;
            case cmd::kEditProperties:
                did = c.EditFirstSelected();
                break;
            case cmd::kToolRfid:
                did = c.NewRfid();
                break;
            case cmd::kRulers:
                c.SetRulersVisible(!c.RulersVisible());
                did = true;
                break;
            case cmd::kGrid:
                c.SetGridVisible(!c.GridVisible());
                did = true;
                break;
            case cmd::kZoomIn:
                // The index moves by one either way and is passed to SetZoomIndex without a check
                // here.
                c.SetZoomIndex(c.ZoomIndex() + 1);
                did = true;
                break;
            case cmd::kZoomOut:
                c.SetZoomIndex(c.ZoomIndex() - 1);
                did = true;
                break;
            case cmd::kZoomActual:
                c.SetZoomIndex(tarnok::kZoomIndexFit);
                did = true;
                break;
            case cmd::kFormatPainter:
                did = c.SetFormatPainter(!c.FormatPainterOn());
                break;
            case cmd::kFontName: {
                std::u16string name;
                // Nothing is applied when the selected font name cannot be read.
                if (f.GetSelectedFontName(name)) did = c.SetFontFace(name);
                break;
            }
            case cmd::kFontSize: {
                // Points as typed; the canvas turns them into label units by
                // the one point rule of every editor.
                std::u16string text;
                int points = 0;
                // An unreadable or unparsable size applies nothing and reports no change.
                if (f.GetFontSizeText(text) && ParseFontSize(text, points)) did = c.SetFontSize(points);
                break;
            }
            case cmd::kBold:
                did = c.ToggleBold();
                break;
            case cmd::kItalic:
                did = c.ToggleItalic();
                break;
            case cmd::kUnderline:
                did = c.ToggleUnderline();
                break;
            case cmd::kInverse:
                did = c.ToggleInverse();
                break;
            case cmd::kTextColor:
                // An unreadable colour falls back to black (0) for text; the background below
                // falls back to white (0xFFFFFF).
                if (!f.GetTextColor(colour)) colour = 0;
                did = c.SetFontColour(colour);
                break;
            case cmd::kBackColor:
                if (!f.GetBackColor(colour)) colour = 0xFFFFFF;
                did = c.SetTextBackColour(colour);
                break;
            case cmd::kAlignLeft:
            case cmd::kAlignHCenter:
            case cmd::kAlignRight:
                // Relies on the three ids being consecutive, so left, centre and right give 0, 1
                // and 2; the vertical trio counts the same way from top.
                did = c.SetTextHAlign(id - cmd::kAlignLeft);
                break;
            case cmd::kAlignTop:
            case cmd::kAlignVCenter:
            case cmd::kAlignBottom:
                did = c.SetTextVAlign(id - cmd::kAlignTop);
                break;
            case cmd::kLineColor:
                if (!f.GetLineColor(colour)) colour = 0;
                did = c.SetLineColour(colour);
                break;
            case cmd::kFillColor:
                if (!f.GetFillColor(colour)) colour = 0xFFFFFF;
                did = c.SetFillColour(colour);
                break;
            case cmd::kPenWidth:
                // The list index becomes a line width in tens of units: the first entry gives 10
                // and the third gives 30. No selection (a negative index) applies nothing.
                if (int i = f.PenWidthSelection(); i >= 0) did = c.SetLineWidth((i + 1) * 10);
                break;
            case cmd::kPenStyle:
                // The style list index is passed on as the style itself.
                if (int i = f.PenStyleSelection(); i >= 0) did = c.SetLineStyle(i);
                break;
            // Tops, middles, bottoms, lefts, horizontal centres and right
            // edges: the first selected element is the reference, one undo step.
            case cmd::kAlignTops:
            case cmd::kAlignMiddles:
            case cmd::kAlignBottoms:
            case cmd::kAlignLefts:
            case cmd::kAlignCentres:
            case cmd::kAlignRights:
                // The six ids must be consecutive: the offset from kAlignTops, 0 to 5, is the mode
                // in the order listed above.
                did = c.AlignSelection(id - cmd::kAlignTops);
                break;
            case cmd::kCentreInPaperH:
                did = c.CentreHorizontally();
                break;
            case cmd::kCentreInPaperV:
                did = c.CentreVertically();
                break;
            case cmd::kSameWidth:
                did = c.MakeSameWidth();
                break;
            case cmd::kSameHeight:
                did = c.MakeSameHeight();
                break;
            case cmd::kSpaceAcross:
                did = c.SpaceEvenlyHorizontally();
                break;
            case cmd::kSpaceDown:
                did = c.SpaceEvenlyVertically();
                break;
            // Rotations are signed degrees: negative turns left and positive turns right.
            case cmd::kRotateLeft1:
                did = c.RotateSelection(-1);
                break;
            case cmd::kRotateRight1:
                did = c.RotateSelection(1);
                break;
            case cmd::kRotateLeft90:
                did = c.RotateSelection(-90);
                break;
            case cmd::kRotateRight90:
                did = c.RotateSelection(90);
                break;
            // An id this map does not know returns false and leaves *changed untouched.
            default:
                return false;
        }
    }
    // true means the id was a document command; *changed tells whether it altered anything.
    if (changed) *changed = did;
    return true;
}

namespace {

// The command whose radio mark a tool shows; 0 leaves the marks as they are.
bool ToolMarks(int tool, int id) {
    // Tells whether command id is the button that shows tool as chosen. Both text tools mark the
    // text button, and the table and data-grid tools mark both the table button and the table
    // object.
    switch (tool) {
        case tarnok::kToolSelect:
            return id == cmd::kToolSelect;
        case tarnok::kToolLine:
            return id == cmd::kToolLine;
        case tarnok::kToolImage:
            return id == cmd::kToolImage;
        case tarnok::kToolSingleLineText:
        case tarnok::kToolMultiLineText:
            return id == cmd::kToolText;
        case tarnok::kToolEllipse:
            return id == cmd::kToolEllipse;
        case tarnok::kToolBox:
            return id == cmd::kToolBox;
        case tarnok::kToolTable:
        case tarnok::kToolDataGrid:
            return id == cmd::kToolTable || id == cmd::kTableObject;
        case tarnok::kToolBarcode2D:
            return id == cmd::kToolBarcode2D;
        case tarnok::kToolBarcode:
            return id == cmd::kToolBarcode;
        case tarnok::kToolDiamond:
            return id == cmd::kToolDiamond;
        case tarnok::kToolWordArt:
            return id == cmd::kToolWordArt;
        default:
            return false;
    }
}

}  // namespace

CommandState UpdateDocCommand(int id, const SelectionCounts& n, CommandCanvas& c) {
    CommandState s;
    // handled starts true and is cleared only for ids outside this map, and for tool buttons when
    // the current tool has no button.
    s.handled = true;
    const bool any = n.selected > 0;
    // noText is true only for a non-empty selection without text; with nothing selected, the text
    // formatting commands stay enabled.
    const bool noText = any && n.texts == 0;
    switch (id) {
        case cmd::kDelete:
        case cmd::kCut:
        case cmd::kCopy:
            s.enabled = any;
            break;
        case cmd::kPaste:
            s.enabled = c.CanPaste();
            break;
        case cmd::kRulers:
            s.checked = c.RulersVisible();
            break;
        case cmd::kGrid:
            s.checked = c.GridVisible();
            break;
        case cmd::kFormatPainter:
            s.checked = c.FormatPainterOn();
            break;
        case cmd::kFontName:
        case cmd::kFontSize:
        case cmd::kTextColor:
        case cmd::kBackColor:
            s.enabled = !noText;
            break;
        case cmd::kBold:
            s.enabled = !noText;
            // Checked only when enabled, so a disabled button never shows a leftover state.
            s.checked = s.enabled && c.IsBold();
            break;
        case cmd::kItalic:
            s.enabled = !noText;
            s.checked = s.enabled && c.IsItalic();
            break;
        case cmd::kUnderline:
            s.enabled = !noText;
            s.checked = s.enabled && c.IsUnderline();
            break;
        case cmd::kInverse:
            s.enabled = !noText;
            s.checked = s.enabled && c.IsInverse();
            break;
        case cmd::kAlignLeft:
        case cmd::kAlignHCenter:
        case cmd::kAlignRight: {
            s.enabled = !noText;
            int a = c.GetTextHAlign();
            // An out-of-range alignment shows as the first button: a value of 1 checks the centre
            // button, and 5 checks left.
            if (a < 0 || a > 2) a = 0;
            s.checked = s.enabled && id == cmd::kAlignLeft + a;
            break;
        }
        case cmd::kAlignTop:
        case cmd::kAlignVCenter:
        case cmd::kAlignBottom: {
            // Vertical alignment needs a multi-line text in the selection, or no selection at all.
            s.enabled = !(any && n.multilineTexts == 0);
            int a = c.GetTextVAlign();
            if (a < 0 || a > 2) a = 0;
            s.checked = s.enabled && id == cmd::kAlignTop + a;
            break;
        }
        case cmd::kLineColor:
        case cmd::kPenWidth:
        case cmd::kPenStyle:
            // Line settings need at least one shape in the selection, or no selection at all.
            s.enabled = !(any && n.shapes == 0);
            break;
        case cmd::kFillColor:
            s.enabled = !(any && (n.shapes == 0 || n.shapes == n.lines));
            break;
        case cmd::kAlignTops:
        case cmd::kAlignMiddles:
        case cmd::kAlignBottoms:
        case cmd::kAlignLefts:
        case cmd::kAlignCentres:
        case cmd::kAlignRights:
        case cmd::kSameWidth:
        case cmd::kSameHeight:
            // Aligning and matching sizes need a reference element and at least one other.
            s.enabled = n.selected >= 2;
            break;
        case cmd::kSpaceAcross:
        case cmd::kSpaceDown:
            // Even spacing needs at least three elements, so there are two gaps to even out.
            s.enabled = n.selected >= 3;
            break;
        case cmd::kCentreInPaperH:
        case cmd::kCentreInPaperV:
        case cmd::kRotateLeft1:
        case cmd::kRotateRight1:
        case cmd::kRotateLeft90:
        case cmd::kRotateRight90:
            s.enabled = any;
            break;
        case cmd::kSendToBack:
        case cmd::kBringToFront:
            // Reordering needs a selection that is not everything; with 3 of 3 selected there is
            // nothing to move past.
            s.enabled = any && n.selected < n.total;
            break;
        case cmd::kEditProperties:
            s.enabled = n.selected == 1;
            break;
        case cmd::kQuickInputMenu:
        case cmd::kQuickInput:
            // Quick input is enabled unless the canvas reports that there is no data binding.
            s.enabled = !c.HasNoDataBinding();
            break;
        case cmd::kToolSelect:
        case cmd::kToolLine:
        case cmd::kToolBox:
        case cmd::kToolEllipse:
        case cmd::kToolDiamond:
        case cmd::kToolTable:
        case cmd::kToolText:
        case cmd::kToolImage:
        case cmd::kToolBarcode:
        case cmd::kToolBarcode2D:
        case cmd::kToolWordArt:
        case cmd::kTableObject: {
            // A tool without a button (RFID, icons) leaves the marks as they are.
            const int tool = c.Tool();
            bool known = false;
            // The list leaves out kTableObject, because every tool that marks it also marks
            // kToolTable.
            for (int t : {cmd::kToolSelect, cmd::kToolLine, cmd::kToolBox, cmd::kToolEllipse,
                          cmd::kToolDiamond, cmd::kToolTable, cmd::kToolText, cmd::kToolImage,
                          cmd::kToolBarcode, cmd::kToolBarcode2D, cmd::kToolWordArt})
                known = known || ToolMarks(tool, t);
            // When the current tool marks none of the buttons, the state is reported as unhandled
            // so the caller keeps the marks as they are.
            if (!known) s.handled = false;
            s.checked = ToolMarks(tool, id);
            break;
        }
        default:
            s.handled = false;
            break;
    }
    return s;
}
