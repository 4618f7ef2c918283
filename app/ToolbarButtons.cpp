/*
 * Draws toolbar buttons from two-frame images, with frame 0 for the normal state and frame 1 for
 * the disabled state. Each drawing function first checks for an image through ImageSize and
 * returns false without painting anything when there is none. Otherwise it turns smoothing off,
 * lays the translucent highlight and its outline where needed, draws the chosen frame centred, and
 * then adds arrows or a colour strip. CMFCToolBarEx owns its images, keyed by command id.
 */
#include "app/ToolbarButtons.h"

using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::Pen;
using Gdiplus::Point;
using Gdiplus::Rect;
using Gdiplus::SolidBrush;
using tarnok::CTIFBitmap;

namespace toolbar {

namespace {

int Width(const win::RECT& r) { return r.right - r.left; }
int Height(const win::RECT& r) { return r.bottom - r.top; }

// Fails for a null image or one with no decoded bitmap; w and h are left untouched then.
bool ImageSize(CTIFBitmap* image, int& w, int& h) {
    if (image == nullptr || image->GetBitmap() == nullptr) return false;
    w = static_cast<int>(image->GetBitmap()->GetWidth());
    h = static_cast<int>(image->GetBitmap()->GetHeight());
    return true;
}

// Crisp pixels: the arrows and outlines sit on whole pixels.
void Crisp(Graphics& g) { g.SetSmoothingMode(Gdiplus::SmoothingModeNone); }

void Highlight(Graphics& g, const win::RECT& r) {
    SolidBrush fill{Color(kHighlightFill)};
    Pen line{Color(kHighlightLine)};
    g.FillRectangle(&fill, r.left, r.top, Width(r), Height(r));
    // The outline is one pixel smaller than r because DrawRectangle covers width + 1 pixels, so it
    // stays inside r.
    g.DrawRectangle(&line, r.left, r.top, Width(r) - 1, Height(r) - 1);
}

// The selected frame stays current in the image after this call, so every caller names the frame
// it wants.
void DrawFrame(Graphics& g, CTIFBitmap* image, int frame, int x, int y, int w, int h) {
    image->SelectFrame(frame);
    image->Draw(g, Rect(x, y, w, h));
}

void Triangle(Graphics& g, Point a, Point b, Point c) {
    SolidBrush black{Color(0xFF000000)};
    Point pts[3] = {a, b, c};
    g.FillPolygon(&black, pts, 3);
}

void RightArrow(Graphics& g, const win::RECT& r) {
    // For r.right = 40 the corners are at x 31, 36 and 33: a downward triangle, 3 pixels tall and
    // vertically centred.
    const int m = r.top + (Height(r) - 3) / 2;
    Triangle(g, Point(r.right - 9, m), Point(r.right - 4, m), Point(r.right - 7, m + 3));
}

}  // namespace

bool DrawImageButton(Graphics& g, const win::RECT& r, CTIFBitmap* image, const ButtonState& s) {
    int w = 0, h = 0;
    if (!ImageSize(image, w, h)) return false;
    Crisp(g);
    const int x = r.left + (Width(r) - w) / 2, y = r.top + (Height(r) - h) / 2;
    // Unlike the menu buttons, a disabled image button never gets the highlight and always shows
    // frame 1, whatever drawDisabledImages says.
    if (!s.disabled) {
        if (s.highlighted) Highlight(g, r);
        DrawFrame(g, image, 0, x, y, w, h);
    } else {
        DrawFrame(g, image, 1, x, y, w, h);
    }
    return true;
}

}  // namespace toolbar

bool CMFCColorMenuButtonEx::Draw(Graphics& g, const win::RECT& r, const toolbar::ButtonState& s) const {
    using namespace toolbar;
    int w = 0, h = 0;
    if (!ImageSize(image, w, h)) return false;
    Crisp(g);
    // 12 pixels are kept back for the arrow column at the right and the colour strip at the
    // bottom.
    const int x = r.left + (Width(r) - w - 12) / 2, y = r.top + (Height(r) - h - 12) / 2;
    // A disabled button with drawDisabledImages off takes the normal path, so it can still be
    // highlighted and shows frame 0.
    if (s.disabled && s.drawDisabledImages) {
        DrawFrame(g, image, 1, x, y, w, h);
    } else {
        if (s.highlighted) {
            Highlight(g, r);
            Pen line{Color(kHighlightLine)};
            // The line marks off the 12-pixel arrow column.
            g.DrawLine(&line, r.right - 12, r.top, r.right - 12, r.bottom);
        }
        DrawFrame(g, image, 0, x, y, w, h);
    }
    RightArrow(g, r);
    // The strip starts 3 pixels in from the left and ends 15 pixels short of the right edge, clear
    // of the arrow column; it is 6 pixels high and sits 12 pixels above the bottom.
    const Rect strip(r.left + 3, r.bottom - 12, Width(r) - 18, 6);
    if (colour < 0) {
        Pen black{Color(0xFF000000)};
        g.DrawRectangle(&black, strip);
    } else {
        const auto c = static_cast<uint32_t>(colour);
        // COLORREF keeps red in the low byte and blue in the third, so the bytes are reordered:
        // 0x0000FF paints red.
        SolidBrush fill{Color(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)};
        g.FillRectangle(&fill, strip);
    }
    return true;
}

bool CMFCToolBarMenuButtonEx::Draw(Graphics& g, const win::RECT& r, bool horizontal,
                                   const toolbar::ButtonState& s) const {
    using namespace toolbar;
    int w = 0, h = 0;
    if (!ImageSize(image, w, h)) return false;
    Crisp(g);
    int x, y;
    // The reserved 12 pixels are a column at the right on a horizontal toolbar and a row at the
    // bottom on a vertical one.
    if (horizontal) {
        x = r.left + (Width(r) - w - 12) / 2;
        y = r.top + (Height(r) - h) / 2;
    } else {
        x = r.left + (Width(r) - w) / 2;
        y = r.top + (Height(r) - h - 12) / 2;
    }
    if (s.disabled && s.drawDisabledImages) {
        DrawFrame(g, image, 1, x, y, w, h);
    } else {
        if (s.highlighted) {
            Highlight(g, r);
            Pen line{Color(kHighlightLine)};
            if (horizontal)
                g.DrawLine(&line, r.right - 12, r.top, r.right - 12, r.bottom);
            else
                g.DrawLine(&line, r.left, r.bottom - 12, r.right, r.bottom - 12);
        }
        DrawFrame(g, image, 0, x, y, w, h);
    }
    if (horizontal) {
        RightArrow(g, r);
    } else {
        // On a vertical toolbar the arrow is a right-pointing triangle, horizontally centred and 6
        // pixels tall, inside the bottom row.
        const int c = r.left + (Width(r) - 3) / 2;
        Triangle(g, Point(c, r.bottom - 9), Point(c + 3, r.bottom - 6), Point(c, r.bottom - 3));
    }
    return true;
}

namespace toolbar {

void DrawPenWidthItem(Graphics& g, const win::RECT& r, int barHeight, bool selected,
                      win::COLORREF background) {
    Crisp(g);
    const win::COLORREF bg = selected ? kPenItemSelected : background;
    SolidBrush fill{Color(255, bg & 0xFF, (bg >> 8) & 0xFF, (bg >> 16) & 0xFF)};
    g.FillRectangle(&fill, r.left, r.top, Width(r), Height(r));
    SolidBrush black{Color(0xFF000000)};
    // The bar is inset 2 pixels at each side and centred vertically: for top 0, bottom 20 and
    // barHeight 3 it fills rows 9 to 11.
    g.FillRectangle(&black, r.left + 2, (r.top + r.bottom) / 2 - barHeight / 2, Width(r) - 4, barHeight);
}

}  // namespace toolbar

bool CMFCToolBarEx::LoadImage(unsigned command, unsigned resourceId) {
    std::unique_ptr<CTIFBitmap> image(CTIFBitmap::LoadResource(resourceId));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return false;
    // A second load for the same command replaces the earlier image and destroys it.
    buttonImages[command] = std::move(image);
    return true;
}

CTIFBitmap* CMFCToolBarEx::Image(unsigned command) const {
    auto it = buttonImages.find(command);
    // An unknown command gives null, which makes DrawButton return false.
    return it == buttonImages.end() ? nullptr : it->second.get();
}

bool CMFCToolBarEx::DrawButton(Graphics& g, const win::RECT& r, unsigned command,
                               const toolbar::ButtonState& s) const {
    return toolbar::DrawImageButton(g, r, Image(command), s);
}
