#pragma once
// How the program draws its own toolbar buttons: full-colour two-frame images
// (frame 0 normal, frame 1 disabled) with our highlight, the colour buttons'
// strip and arrow, the menu buttons' arrow that follows the toolbar's
// orientation, and the pen-width list's sample bars. Everything draws through
// the drawing layer, so the window side only copies the pixels and tests read
// them back.

#include <map>
#include <memory>

#include "core/ImageHelpers.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace toolbar {

// Highlight of a hot or checked button: a translucent fill and a solid outline.
inline constexpr Gdiplus::ARGB kHighlightFill = 0x500A246A;
inline constexpr Gdiplus::ARGB kHighlightLine = 0xFF0A246A;
// The pen-width list's selected item (Windows order).
inline constexpr win::COLORREF kPenItemSelected = 0xE9C9B4;

struct ButtonState {
    bool highlighted = false;  // hot or checked
    bool disabled = false;
    bool drawDisabledImages = true;  // the toolbar greys disabled buttons
};

// An image button: false when there is no image (the caller draws the button
// its own way). A disabled button always shows frame 1.
bool DrawImageButton(Gdiplus::Graphics& g, const win::RECT& r, tarnok::CTIFBitmap* image,
                     const ButtonState& s);

// One item of the pen-width list: a black bar barHeight pixels high across the item.
void DrawPenWidthItem(Gdiplus::Graphics& g, const win::RECT& r, int barHeight, bool selected,
                      win::COLORREF background);

// The pen-width list: "1 pt" to "5 pt", item data = bar height in pixels.
inline constexpr int kPenWidthCount = 5;
// The pen-style list's texts, item data = dash style 0 to 4.
inline constexpr const char16_t* kPenStyles[5] = {u"实线", u"虚线", u"点线", u"点虚线", u"双点虚线"};

}  // namespace toolbar

// A colour button of the font toolbar: its image, a drop-down arrow at the
// right and a strip of its colour at the bottom.
class CMFCColorMenuButtonEx {
public:
    tarnok::CTIFBitmap* image = nullptr;  // not owned: the toolbar keeps its images
    int32_t colour = 0;                   // Windows order; negative: none or automatic ("无")
    bool offersNone = false;              // its menu starts with "无"

    // The button: a negative colour is an empty strip outlined in black. False
    // without an image (the caller draws the button its own way).
    bool Draw(Gdiplus::Graphics& g, const win::RECT& r, const toolbar::ButtonState& s) const;
};

// A menu button of the object toolbar: its image and a drop-down arrow at the
// right on a horizontal toolbar, at the bottom on a vertical one.
class CMFCToolBarMenuButtonEx {
public:
    tarnok::CTIFBitmap* image = nullptr;  // not owned

    // False without an image.
    bool Draw(Gdiplus::Graphics& g, const win::RECT& r, bool horizontal, const toolbar::ButtonState& s) const;
};

// A toolbar's own images: command id -> two-frame image, owned.
class CMFCToolBarEx {
public:
    std::map<unsigned, std::unique_ptr<tarnok::CTIFBitmap>> buttonImages;

    // Loads the TIF resource for the command; false (no entry) when it is
    // missing or does not decode, so the button falls back to its plain form.
    bool LoadImage(unsigned command, unsigned resourceId);
    tarnok::CTIFBitmap* Image(unsigned command) const;
    // False when the command has no image of its own.
    bool DrawButton(Gdiplus::Graphics& g, const win::RECT& r, unsigned command,
                    const toolbar::ButtonState& s) const;
};
