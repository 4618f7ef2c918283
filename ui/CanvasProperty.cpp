// SetElementProperty: the properties pane's named changes. One table holds
// every name the canvas understands, per element kind, with the kind of value
// it reads and what it changes; the names are the pane's display names.

#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "labelfile/VMQFormat.h"
#include "ui/UIBaseCanvas.h"

namespace tarnok {

namespace {

// How ReadValue turns the pane's value into an Arg for each kind. kLength and kMillimetres are
// read the same way: a float or an integer number of millimetres becomes hundredths of a
// millimetre in Arg::number. kInteger and kColour take only an int32, and kText takes only a
// u16string.
enum class ValueKind { kLength, kInteger, kColour, kText, kMillimetres };

// What a row did: nothing, a change to repaint, or a change the view does not
// show (a data field, the dpi, the printer language).
enum class Change { kNone, kRepaint, kQuiet };

// Only the member that the row's ValueKind names is filled. number holds label units, a count or a
// colour, and text is used only by kText rows.
struct Arg {
    int number = 0;
    std::u16string text;
};

// Reads the value as the row's kind wants it; false for a value of the wrong
// kind or one that does not fit label units.
bool ReadValue(ValueKind kind, const PropertyValue& value, Arg& arg) {
    // A value whose variant does not match the row's kind returns false, so a float given for a
    // colour row, or an int given for a text row, leaves the element unchanged.
    switch (kind) {
        case ValueKind::kText:
            if (!std::holds_alternative<std::u16string>(value)) return false;
            arg.text = std::get<std::u16string>(value);
            return true;
        case ValueKind::kInteger:
        case ValueKind::kColour:
            if (!std::holds_alternative<int32_t>(value)) return false;
            arg.number = std::get<int32_t>(value);
            return true;
        case ValueKind::kLength:
        case ValueKind::kMillimetres: {
            // Millimetres: lengths arrive as floats; a whole number of
            // millimetres may come as an integer.
            float mm = 0;
            // The integer branch lets a whole number of millimetres through: 3 becomes 3.0f and
            // then 300 units.
            if (std::holds_alternative<float>(value))
                mm = std::get<float>(value);
            else if (std::holds_alternative<int32_t>(value))
                mm = static_cast<float>(std::get<int32_t>(value));
            else
                return false;
            // Units are hundredths of a millimetre, so 10.29 mm gives 1029.
            double units = static_cast<double>(mm) * 100.0;
            // NaN and infinity are refused, as is any magnitude of 2e9 or more. That keeps the
            // later cast to int below INT_MAX (2147483647): 25000000 mm gives 2.5e9 and is
            // refused.
            if (!std::isfinite(units) || std::fabs(units) >= 2.0e9) return false;
            // Truncated toward zero, after a nudge of a thousandth of a unit:
            // 10.29 typed in the pane arrives as 10.2899999 and must stay 1029.
            arg.number = static_cast<int>(units + (units < 0 ? -1e-3 : 1e-3));
            // Negative lengths pass: -10.29 gives -1028.99999 minus 0.001, which truncates to
            // -1029. A very small length such as 0.004 mm becomes 0.401 and then 0, and the size
            // rows then reject it.
            return true;
        }
    }
    // Reached only for a ValueKind value that has no case in the switch.
    return false;
}

// Assigns value only when it differs, so setting the same value again gives kNone.
// SetElementProperty then returns false and pushes no undo snapshot.
template <class T>
Change SetField(T& field, T value) {
    // Comparison uses T's operator==. For COLORREF fields the int from the pane has already been
    // converted by COLORREF(a.number).
    if (field == value) return Change::kNone;
    field = value;
    return Change::kRepaint;
}

// Repaint and Quiet turn a setter's "changed" bool into a Change. Quiet is used for data-source
// setters, whose effect the view does not draw.
Change Repaint(bool changed) { return changed ? Change::kRepaint : Change::kNone; }
Change Quiet(bool changed) { return changed ? Change::kQuiet : Change::kNone; }

// Each table row ties a display name to the element kind it applies to, the ValueKind ReadValue
// must produce, and the function that writes the Arg into the element.
struct Row {
    int type;  // element type; 0 = every element
    const char16_t* name;
    ValueKind kind;
    // apply returns kNone when it leaves the element as it was. Apply functions cast e with As, so
    // they may run only after ClassMatches has accepted e for this row's type.
    Change (*apply)(DElement& e, const Arg& a);
};

// Unchecked downcast. Its only guard is the ClassMatches call in SetElementProperty, made before
// any row's apply.
template <class T>
T& As(DElement& e) {
    return static_cast<T&>(e);
}

// Sizes below one unit are refused: nothing downstream divides by a size of 0.
constexpr int kMinSize = 1;

// FindRow scans this table in order and returns the first row whose name and type match. The two
// type-0 rows are checked before any kind's rows, so a kind row named "X" or "Y" would never be
// reached.
const Row kElementRows[] = {
    {0, u"X", ValueKind::kLength, [](DElement& e, const Arg& a) { return SetField(e.x, a.number); }},
    {0, u"Y", ValueKind::kLength, [](DElement& e, const Arg& a) { return SetField(e.y, a.number); }},

    {kElementLine, u"厚度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DLine>(e).lineWidth, a.number); }},
    {kElementLine, u"颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DLine>(e).color, COLORREF(a.number)); }},
    {kElementLine, u"X1", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(e.x, a.number); }},
    {kElementLine, u"Y1", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(e.y, a.number); }},
    {kElementLine, u"X2", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DLine>(e).x2, a.number); }},
    {kElementLine, u"Y2", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DLine>(e).y2, a.number); }},

    {kElementImage, u"数据件", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Quiet(As<DImage>(e).SetDataSource(a.text.c_str())); }},
    {kElementImage, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Sizes that round below one unit, such as 0 or a negative value, are ignored and give
         // kNone. A new image width is otherwise stored as is.
         return a.number < kMinSize ? Change::kNone : SetField(As<DImage>(e).width, a.number);
     }},
    {kElementImage, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         return a.number < kMinSize ? Change::kNone : SetField(As<DImage>(e).height, a.number);
     }},

    // Texts: single-line rows; the multi-line ones are the same (see FindRow).
    {kElementSingleLine, u"数据件", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Quiet(As<DLabel>(e).SetDataSource(a.text.c_str())); }},
    {kElementSingleLine, u"内容", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Repaint(As<DLabel>(e).SetText(a.text.c_str())); }},
    {kElementSingleLine, u"字体颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DLabel>(e).textColor, COLORREF(a.number)); }},
    {kElementSingleLine, u"背景颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DLabel>(e).backgroundColor, COLORREF(a.number)); }},
    {kElementSingleLine, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Width changes are refused for an autoSize text, since that text keeps its own width.
         DLabel& t = As<DLabel>(e);
         if (t.autoSize || a.number < kMinSize) return Change::kNone;
         // Widths are raised to at least 200 units (2 mm): a request of 150 is stored as 200. A
         // second request of 150 then matches the stored width and yields kNone.
         int w = std::max(a.number, 200);
         if (w == t.width) return Change::kNone;
         t.width = w;
         // The text is laid out again after the width is stored, so line breaks follow the new
         // width before the repaint.
         t.Relayout(false);
         return Change::kRepaint;
     }},
    {kElementSingleLine, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Heights below one unit are ignored before SetHeight is called.
         if (a.number < kMinSize) return Change::kNone;
         // A text that sizes itself reports a height change it does not make.
         DLabel& t = As<DLabel>(e);
         int before = t.height;
         // The height and a copy of the font are taken before SetHeight, so a real change can be
         // told apart from a reported one.
         LOGFONTW font = t.font;
         bool reported = t.SetHeight(a.number);
         // Repaints only if SetHeight reported a change and either the height or any byte of the
         // LOGFONTW differs from the copy taken before.
         return Repaint(reported && (t.height != before || std::memcmp(&font, &t.font, sizeof font) != 0));
     }},

    {kElementEllipse, u"厚度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DShape>(e).lineWidth, a.number); }},
    {kElementEllipse, u"边框颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DShape>(e).lineColor, COLORREF(a.number)); }},
    {kElementEllipse, u"填充颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DShape>(e).fillColor, COLORREF(a.number)); }},
    {kElementEllipse, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Ellipse width and height rows also serve boxes and diamonds through FindRow. Values
         // below one unit are ignored.
         return a.number < kMinSize ? Change::kNone : SetField(As<DShape>(e).width, a.number);
     }},
    {kElementEllipse, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         return a.number < kMinSize ? Change::kNone : SetField(As<DShape>(e).height, a.number);
     }},
    // Boxes and diamonds share the ellipse rows (see FindRow); the box adds its corner.
    {kElementBox, u"圆角", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return Repaint(As<DBox>(e).SetCornerRadius(a.number)); }},

    {kElementTable, u"厚度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DTable>(e).lineWidth, a.number); }},
    {kElementTable, u"颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DTable>(e).lineColor, COLORREF(a.number)); }},

    {kElementBarcode2D, u"数据件", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Quiet(As<DBarcode2D>(e).SetDataSource(a.text.c_str())); }},
    {kElementBarcode2D, u"文字", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode2D>(e).SetContent(a.text.c_str())); }},
    {kElementBarcode2D, u"X方向放大因子", ValueKind::kInteger,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode2D>(e).SetMagnificationX(a.number)); }},
    {kElementBarcode2D, u"Y方向放大因子", ValueKind::kInteger,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode2D>(e).SetMagnificationY(a.number)); }},
    {kElementBarcode2D, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode2D>(e).SetWidth(a.number)); }},
    {kElementBarcode2D, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode2D>(e).SetHeight(a.number)); }},

    {kElementBarcode, u"数据件", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Quiet(As<DBarcode>(e).SetDataSource(a.text.c_str())); }},
    {kElementBarcode, u"内容", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Repaint(As<DBarcode>(e).SetContent(a.text.c_str())); }},
    {kElementBarcode, u"窄条宽度", ValueKind::kInteger,
     [](DElement& e, const Arg& a) {
         DBarcode& b = As<DBarcode>(e);
         // The narrow bar width is clamped to 1..100 rather than refused: 0 becomes 1 and 250
         // becomes 100.
         int n = std::clamp(a.number, 1, 100);
         if (n == b.narrowWidth) return Change::kNone;
         b.narrowWidth = n;
         // Regenerate runs after narrowWidth is stored, so the barcode is rebuilt with the new
         // width before the repaint.
         b.Regenerate();
         return Change::kRepaint;
     }},
    {kElementBarcode, u"符号高度", ValueKind::kMillimetres,
     [](DElement& e, const Arg& a) {
         // Read like a length (millimetres to hundredths), so 12.5 mm reaches SetHeight as 1250.
         // Below one unit it is ignored.
         return a.number < kMinSize ? Change::kNone : Repaint(As<DBarcode>(e).SetHeight(a.number));
     }},

    {kElementPath, u"填充颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DPath>(e).fillColor, COLORREF(a.number)); }},
    {kElementPath, u"背景颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DPath>(e).backgroundColor, COLORREF(a.number)); }},
    {kElementPath, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Path size rows ignore values below one unit and store the rest unchanged.
         return a.number < kMinSize ? Change::kNone : SetField(As<DPath>(e).width, a.number);
     }},
    {kElementPath, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         return a.number < kMinSize ? Change::kNone : SetField(As<DPath>(e).height, a.number);
     }},

    {kElementWordArt, u"内容", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Repaint(As<DWordArt>(e).SetText(a.text.c_str())); }},
    {kElementWordArt, u"样式", ValueKind::kText,
     [](DElement& e, const Arg& a) {
         // The style name is mapped by DWordArt::StyleFromName. If it maps to the style already
         // set, SetField returns kNone.
         return SetField(As<DWordArt>(e).style, DWordArt::StyleFromName(a.text.c_str()));
     }},
    {kElementWordArt, u"颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DWordArt>(e).color, COLORREF(a.number)); }},
    {kElementWordArt, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Word-art width and height are raised to at least 200 units, like text width, after
         // values below one unit are refused.
         return a.number < kMinSize ? Change::kNone
                                    : SetField(As<DWordArt>(e).width, std::max(a.number, 200));
     }},
    {kElementWordArt, u"高度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         return a.number < kMinSize ? Change::kNone
                                    : SetField(As<DWordArt>(e).height, std::max(a.number, 200));
     }},
    {kElementWordArt, u"厚度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DWordArt>(e).outlineWidth, a.number); }},
    {kElementWordArt, u"角度", ValueKind::kInteger,
     [](DElement& e, const Arg& a) { return SetField(As<DWordArt>(e).angleStep, a.number); }},
    {kElementWordArt, u"空心", ValueKind::kText,
     [](DElement& e, const Arg& a) { return SetField(As<DWordArt>(e).outline, a.text == u"是"); }},

    {kElementGrid, u"数据件", ValueKind::kText,
     [](DElement& e, const Arg& a) { return Quiet(As<DGrid>(e).SetDataSource(a.text.c_str())); }},
    {kElementGrid, u"宽度", ValueKind::kLength,
     [](DElement& e, const Arg& a) {
         // Grid rows include width but no height row, so a height name finds no row for a grid and
         // is refused.
         return a.number < kMinSize ? Change::kNone : SetField(As<DGrid>(e).width, a.number);
     }},
    {kElementGrid, u"厚度", ValueKind::kLength,
     [](DElement& e, const Arg& a) { return SetField(As<DGrid>(e).lineWidth, a.number); }},
    {kElementGrid, u"颜色", ValueKind::kColour,
     [](DElement& e, const Arg& a) { return SetField(As<DGrid>(e).lineColor, COLORREF(a.number)); }},
};

// The class each kind's rows cast to; an element whose class does not match
// its type code is left alone.
bool ClassMatches(const DElement& e, int tableType) {
    // Checks the row's type, not the element's. Rows that FindRow shares across kinds are tested
    // against the sharing row's class: an ellipse row used for a box or diamond must pass the
    // DShape check.
    switch (tableType) {
        case 0:
            // The X and Y rows touch only DElement fields, so any element passes.
            return true;
        case kElementLine:
            return dynamic_cast<const DLine*>(&e) != nullptr;
        case kElementImage:
            return dynamic_cast<const DImage*>(&e) != nullptr;
        case kElementSingleLine:
            return dynamic_cast<const DLabel*>(&e) != nullptr;
        case kElementEllipse:
            return dynamic_cast<const DShape*>(&e) != nullptr;
        case kElementBox:
            return dynamic_cast<const DBox*>(&e) != nullptr;
        case kElementTable:
            return dynamic_cast<const DTable*>(&e) != nullptr;
        case kElementBarcode2D:
            return dynamic_cast<const DBarcode2D*>(&e) != nullptr;
        case kElementBarcode:
            return dynamic_cast<const DBarcode*>(&e) != nullptr;
        case kElementPath:
            return dynamic_cast<const DPath*>(&e) != nullptr;
        case kElementWordArt:
            return dynamic_cast<const DWordArt*>(&e) != nullptr;
        case kElementGrid:
            return dynamic_cast<const DGrid*>(&e) != nullptr;
        default:
            // A row type not listed here refuses the property.
            return false;
    }
}

// The element's row for the name: "X" and "Y" first, then the kind's own.
const Row* FindRow(int type, const std::u16string& name) {
    // Serial texts take no named property, not even a position.
    if (type == kElementVariable) return nullptr;
    // Multi-line texts share the single-line rows; boxes and diamonds the
    // ellipse's outline rows.
    int shared = type;
    if (type == kElementMultiLine) shared = kElementSingleLine;
    if (type == kElementDiamond) shared = kElementEllipse;
    // First pass: the every-element rows. X and Y resolve the same way for every kind except
    // serial texts.
    for (const Row& row : kElementRows) {
        if (row.type == 0 && name == row.name) return &row;
    }
    // Second pass: rows of the element's own type, its shared type, or, for a box, the ellipse
    // rows. Table order decides which row wins, so the box's own corner row and the ellipse rows
    // never collide by name.
    for (const Row& row : kElementRows) {
        if ((row.type == type || row.type == shared ||
             (type == kElementBox && row.type == kElementEllipse)) &&
            name == row.name)
            return &row;
    }
    // Unknown names for the kind, and every name for serial texts, return null, and the caller
    // then returns false.
    return nullptr;
}

// The texture setting stores the index of the matching name (0 to 3) in paper.texture. The loop
// below depends on the array holding exactly four entries.
const char16_t* const kTextureNames[] = {u"无", u"箱纹", u"布纹", u"墙纹"};

}  // namespace

// Returns true only when something changed, after pushing one kUndoProperties snapshot. It also
// repaints unless the change was kQuiet. Element id 0 stands for the label paper itself, and other
// ids are looked up in elements.
bool UIBaseCanvas::SetElementProperty(int elementId, const char16_t* name, const PropertyValue* value) {
    // A null name or value is refused before any lookup.
    if (name == nullptr || value == nullptr) return false;
    const std::u16string key(name);
    Arg arg;
    if (elementId == 0) {
        Change change = Change::kNone;
        // Paper lengths go through the same millimetre reading as element lengths. Label width and
        // height require at least one unit, while gaps and margins accept 0 and negatives.
        auto length = [&](int& field, bool positive) {
            if (!ReadValue(ValueKind::kLength, *value, arg)) return;
            if (positive && arg.number < 1) return;
            change = SetField(field, arg.number);
        };
        // Integer paper settings must lie inside [minimum, maximum] inclusive. Out-of-range values
        // are refused, not clamped.
        auto integer = [&](int& field, int minimum, int maximum) {
            if (!ReadValue(ValueKind::kInteger, *value, arg) || arg.number < minimum || arg.number > maximum)
                return;
            change = SetField(field, arg.number);
        };
        if (key == u"DPI") {
            // The one dpi range of every path: a dpi of 0 would divide every
            // conversion by zero, a huge one overflows every pixel size.
            integer(paper.dpi, kMinDpi, kMaxDpi);
            // A dpi change still takes an undo snapshot but does not repaint.
            if (change != Change::kNone) change = Change::kQuiet;
        } else if (key == u"语言") {
            if (ReadValue(ValueKind::kText, *value, arg)) change = Quiet(paper.SetLanguage(arg.text.c_str()));
        } else if (key == u"背景颜色") {
            if (ReadValue(ValueKind::kColour, *value, arg))
                change = SetField(paper.backgroundColor, COLORREF(arg.number));
        } else if (key == u"底纹") {
            // A value of the wrong kind returns false here directly. Text that matches no texture
            // name leaves change at kNone and also returns false.
            if (!ReadValue(ValueKind::kText, *value, arg)) return false;
            for (int i = 0; i < 4; ++i) {
                if (arg.text == kTextureNames[i]) change = SetField(paper.texture, i);
            }
        } else if (key == u"宽度") {
            length(paper.labelWidth, true);
        } else if (key == u"高度") {
            length(paper.labelHeight, true);
        } else if (key == u"列数") {
            // The largest column count depends on the current row count, and the largest row count
            // on the current column count. Raising one can therefore shrink what the other will
            // accept later.
            integer(paper.columns, 1, vmq::MaxSheetSide(paper.rows));
        } else if (key == u"行数") {
            integer(paper.rows, 1, vmq::MaxSheetSide(paper.columns));
        } else if (key == u"列间距") {
            length(paper.columnGap, false);
        } else if (key == u"行间距") {
            length(paper.rowGap, false);
        } else if (key == u"左边距") {
            length(paper.marginLeft, false);
        } else if (key == u"右边距") {
            length(paper.marginRight, false);
        } else if (key == u"上边距") {
            length(paper.marginTop, false);
        } else if (key == u"下边距") {
            length(paper.marginBottom, false);
        }
        // Unknown keys, refused values and unchanged values all end here without an undo snapshot.
        if (change == Change::kNone) return false;
        // The snapshot is pushed after the change, as for elements below.
        PushUndo(kUndoProperties);
        if (change == Change::kRepaint) Repaint();
        return true;
    }

    auto it = elements.find(elementId);
    // An id with no element returns false.
    if (it == elements.end()) return false;
    DElement& e = *it->second;
    const Row* row = FindRow(e.type, key);
    // The class check runs before ReadValue and apply, so the static_cast in As only runs on an
    // element of the row's class. A mismatched element is left untouched.
    if (row == nullptr || !ClassMatches(e, row->type) || !ReadValue(row->kind, *value, arg)) return false;
    Change change = row->apply(e, arg);
    if (change == Change::kNone) return false;
    PushUndo(kUndoProperties);
    // kQuiet changes, such as a data source, are recorded for undo but not repainted.
    if (change == Change::kRepaint) Repaint();
    return true;
}

}  // namespace tarnok
