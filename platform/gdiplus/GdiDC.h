#pragma once
// A GDI-style device context over the drawing layer, for the code written
// against one: the toolkit's controls, the canvas and the page tiles. It draws
// on a bitmap of this layer (its own memory bitmap or one it is given), in
// whole pixels, with the GDI state those callers rely on (text colour,
// background mode, the selected pen and font, a clip rectangle). There is no
// second graphics stack: fills and text go through Gdiplus::Graphics, blits
// through the bitmaps' cairo surfaces.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace gdi {

using win::COLORREF;
using win::LOGFONTW;
using win::POINT;
using win::RECT;
using win::SIZE;

// DrawText format flags, with the Windows values.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_CALCRECT = 0x400;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

class CDC {
public:
    // A memory context over a new width x height bitmap (32 bits, no alpha),
    // filled white. Sizes below 1 become 1.
    CDC(int width, int height);
    // Draws on target, which the caller keeps alive (24 or 32 bits per pixel).
    explicit CDC(Gdiplus::Bitmap* target);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    bool IsValid() const;
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    Gdiplus::Bitmap* GetBitmap() { return target_; }
    // The graphics behind this context, for code that draws with the GDI+ API
    // on the same pixels (element drawing). Its clip follows this context's.
    Gdiplus::Graphics* GetGraphics();

    // GDI state. Defaults: black text, transparent background, white
    // background colour, a black 1-pixel pen, the default font (height 14, "Arial").
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return textColor_; }
    int SetBkMode(int mode);
    int GetBkMode() const { return bkMode_; }
    COLORREF SetBkColor(COLORREF c);
    // Selects a font; returns the one selected before.
    LOGFONTW SelectFont(const LOGFONTW& font);
    const LOGFONTW& GetFont() const { return font_; }
    // Selects a solid pen; returns the colour of the one selected before.
    COLORREF SelectPen(COLORREF color, int width);
    int GetPenWidth() const { return penWidth_; }

    // The clip rectangle, in this context's pixels. Painting outside it has no
    // effect. SaveClip/RestoreClip nest.
    void IntersectClipRect(const RECT& r);
    void SaveClip();
    void RestoreClip();
    // Back to the whole bitmap, the saved clips dropped.
    void ResetClip();
    RECT GetClipBox() const { return clip_; }

    // Solid fill of r (right and bottom edges excluded).
    void FillSolidRect(const RECT& r, COLORREF color);
    // The outline of r with a solid pen of that width and colour, hollow inside;
    // the pen's pixels lie inside r as GDI's inside-frame pens do.
    void FrameRect(const RECT& r, COLORREF color, int width);
    // Rectangle with the selected pen, filled with a solid brush.
    void Rectangle(const RECT& r, COLORREF fill);
    // A line with the selected pen from the current position; the end pixel
    // is not drawn.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Text with the selected font. Extent: the advance width and the font's
    // line height (GDI's tmHeight).
    SIZE GetTextExtent(const char16_t* text, int length = -1);
    // Single-line DrawText with DT_* alignment flags inside r; DT_CALCRECT
    // only sets r's right and bottom from the extent. Returns the text height.
    int DrawText(const char16_t* text, int length, RECT* r, unsigned format);
    // Draws the text with its top-left at (x, y).
    void TextOut(int x, int y, const char16_t* text, int length = -1);

    // Copies pixels 1:1 (SRCCOPY) from src; false when nothing could be copied.
    bool BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY);
    // Stretches src's rectangle into the destination (SRCCOPY, nearest pixel).
    bool StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                    int srcHeight);
    // Blends src's rectangle onto this context with a constant source alpha
    // (0..255), source-over, the source's own alpha ignored.
    bool AlphaBlend(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                    int srcHeight, int constantAlpha);
    // Draws a bitmap's source rectangle into dest with SRCCOPY semantics
    // (stretched by nearest pixel when the sizes differ). The image's own
    // resolution is ignored: one source pixel is one device pixel.
    bool DrawImage(Gdiplus::Image* image, const RECT& dest, const RECT& src);

private:
    void Init(Gdiplus::Bitmap* target);
    cairo_t* Cairo();  // a context on the target with the clip applied
    // A selected font made once per context: the font object, its line height
    // and the widths of the texts measured with it (controls measure the same
    // few texts on every paint).
    struct FontEntry {
        std::unique_ptr<Gdiplus::Font> font;
        int height = 0;
        std::unordered_map<std::u16string, int> widths;
    };
    FontEntry& CurrentFont();
    bool Blit(cairo_surface_t* src, double x, double y, double w, double h, double sx, double sy, double sw,
              double sh, double alpha);

    std::unique_ptr<Gdiplus::Bitmap> own_;
    Gdiplus::Bitmap* target_ = nullptr;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
    int width_ = 0;
    int height_ = 0;
    COLORREF textColor_ = 0;
    int bkMode_ = TRANSPARENT;
    COLORREF bkColor_ = 0xFFFFFF;
    LOGFONTW font_;
    std::unordered_map<std::string, FontEntry> fonts_;  // by the LOGFONTW's bytes
    FontEntry* currentFont_ = nullptr;
    COLORREF penColor_ = 0;
    int penWidth_ = 1;
    POINT current_;
    RECT clip_;
    std::vector<RECT> savedClips_;
};

// The default GUI font of a context: height 14, weight 400, "Arial".
LOGFONTW DefaultDCFont();

}  // namespace gdi
