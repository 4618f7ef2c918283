#pragma once
// What an editor's window holds, described once by its controller so that the
// wx view and the in-memory host build the same controls with the same ids.

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace editors {

enum class ControlKind {
    Label,         // static text
    Edit,          // free text
    DigitsEdit,    // digits only
    FloatEdit,     // CFloatEdit; spinId is its spin without buddy (0 for none)
    IntSpin,       // whole-number box (id) with its buddy spin (spinId)
    Check,         // check box
    Radio,         // radio button; firstInGroup starts a new group
    Button,        // push button
    DropList,      // drop-down list, unsorted
    PenStyle,      // CPenStyleComboBox
    ColourButton,  // colour button with "其他..." and an optional automatic entry
    Picture,       // an area the view paints: the dialog's PictureOf(id)
    Tabs,          // tab control; items are the page titles, its pages the groups that name it
    Tree,          // a flat tree list (SetListItems / selection like a list)
    FontCombo,     // the face names of the installed font families, free text too
    ListView,      // report list: columns, rows given as items with the cells joined by '\t'
    IconList,      // icon list: one picture per item cut from imageResource
};

struct ControlSpec {
    ControlKind kind = ControlKind::Label;
    int id = 0;  // 0 for a label nobody reads
    std::u16string text;
    int spinId = 0;
    int width = 0;   // pixels; 0 for the kind's own width
    int height = 0;  // pixels; trees, lists and pictures (0: the kind's own, or the layout's picture size)
    bool disabled = false;
    bool firstInGroup = false;
    // Colour buttons: the automatic entry, when there is one.
    std::u16string autoLabel;
    win::COLORREF autoColour = 0;
    bool multiline = false;
    bool readOnly = false;  // boxes that only show a value
    // Tabs: the page titles.
    std::vector<std::u16string> items;
    // Pictures: drawn whole and centred, scaled down only when larger than the
    // area (a preview), instead of stretched over it.
    bool keepAspect = false;
    // List views: the column titles and widths in pixels.
    std::vector<std::pair<std::u16string, int>> columns;
    // Icon lists: the resource holding the pictures side by side, each
    // imageWidth wide, with imageMask as the transparent colour.
    unsigned imageResource = 0;
    int imageWidth = 0;
    win::COLORREF imageMask = win::RGB(255, 0, 0);
    std::vector<int> itemImages;  // the picture of each item; empty: item i shows picture i
};

using ControlRow = std::vector<ControlSpec>;

struct GroupSpec {
    std::u16string title;  // empty: no frame
    std::vector<ControlRow> rows;
    int column = 0;  // groups are laid out in columns, top to bottom
    // A group on a page of a tab control (which comes earlier in the layout).
    int tabsId = 0;
    int page = 0;
};

enum class HeaderKind {
    Band,    // white band, bold title and a one-line description
    Banner,  // the text wizards' banner picture
    None,
};

struct DialogLayout {
    int dialogId = 0;
    std::u16string caption;
    HeaderKind header = HeaderKind::Band;
    std::u16string headerTitle;
    std::u16string headerDescription;
    unsigned bannerResource = 0;
    std::vector<GroupSpec> groups;
    int pictureWidth = 0;  // a Picture control's size in pixels
    int pictureHeight = 0;
    int defaultButton = 0;  // the button Enter presses; 0 for OK
};

}  // namespace editors
