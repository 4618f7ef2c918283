#pragma once
// The rows of the properties pane: the paper's list and one list per element
// kind, read from the model. A row's name is the key under which a change goes
// back to the canvas's property setter, which matches the names exactly, so
// these lists and the canvas's table are one interface (a test walks both).

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace tarnok {
class DPaper;
class DElement;
}  // namespace tarnok

namespace editors {

enum class RowKind {
    Integer,  // whole number (counts, dpi, dots, degrees)
    Text,     // text, or one of the row's options
    Length,   // hundredths of a millimetre, shown as millimetres with two decimals
    Colour,   // COLORREF with an automatic entry
    Font,     // LOGFONTW, its height in (negative) points
    File,     // a path, chosen through the open-file dialog
    Style,    // the word-art style's name, chosen through the style chooser
};

struct PropertyRow {
    std::u16string group;  // empty: a row of its own; else the value-list group it sits in
    std::u16string name;
    std::u16string description;
    RowKind kind = RowKind::Text;
    // The element the row changes (0 the paper); -1 for rows that are never
    // sent (id, type, counts the pane shows only).
    int elementId = -1;
    // The name the canvas matches when it differs from the shown one.
    std::u16string sendName;
    // No typing: the row takes one of its options or its button's choice only.
    bool pickOnly = false;
    std::vector<std::u16string> options;
    // Whole numbers: a spin from minimum to maximum; lengths: the range in
    // hundredths that is sent at all.
    bool spin = false;
    int minimum = 0;
    int maximum = 0;
    // Colour rows: the automatic entry.
    std::u16string autoName;
    win::COLORREF autoColour = 0;

    // The value.
    int number = 0;  // whole number, length in hundredths, colour
    std::u16string text;
    win::LOGFONTW font;

    bool IsSent() const { return elementId >= 0; }
    const std::u16string& SentName() const { return sendName.empty() ? name : sendName; }
    // Unique within a list: the group and the name.
    std::u16string Key() const { return group.empty() ? name : group + u"." + name; }
};

using PropertyRows = std::vector<PropertyRow>;

// The paper's list (every row sends element number 0).
PropertyRows PaperRows(const tarnok::DPaper& paper);
// The list of the element's kind; empty for a kind that has none (the serial
// text).
PropertyRows ElementRows(const tarnok::DElement& element);

// What a row shows: lengths "%.2f" millimetres, colours the automatic entry's
// name or "#RRGGBB", fonts "face(Npt)".
std::u16string RowText(const PropertyRow& row);
// A colour row's text back to a colour: the automatic entry's name, or
// "#RRGGBB"; false for anything else.
bool ParseRowColour(const PropertyRow& row, const std::u16string& text, win::COLORREF& colour);

// Where the value-list groups of a list sit, in the order a view shows its
// top-level entries: list order, or sorted by name in the alphabetic view.
// Each entry is the group name (for a group) or the row's name.
std::vector<std::u16string> TopLevelOrder(const PropertyRows& rows, bool alphabetic);

}  // namespace editors
