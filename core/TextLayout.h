#pragma once
// A text in its box as the designer, the print side and the raster pipeline
// all lay it out: the font sized by line height, the background box,
// alignment, wrapping, shrinking to fit and custom line spacing. The caller
// supplies the box and the line height in device units (designer pixels at a
// zoom, or printer dots); where the three differ (how an auto-size text is
// measured, whether a single line follows the vertical alignment) TextBoxSpec
// below says which way to go.

#include <memory>
#include <string>
#include <vector>

#include "core/DDraw.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok {

// A text box's width, font height and height in the label's own units (as the
// label file stores them: lfHeight the line height, or, negative, the em size).
struct TextUnits {
    float width = 0;
    float fontHeight = 0;
    float height = 0;  // a wrapped text's box; a single line needs none
};

struct TextBoxSpec {
    Gdiplus::RectF box;    // device units; the origin is its top-left point
    float lineHeight = 0;  // one text line, device units
    bool singleLine = true;
    bool autoSize = false;  // placed at the origin, not in the box
    bool fillBox = false;   // the background fills the whole box
    bool shrinkToFit = false;
    int hAlign = 0;       // 0 near, 1 centre, 2 far
    int vAlign = 0;       // multi-line; a single line only with singleLineVAlign
    int lineSpacing = 0;  // percent of a line; 0 and 100 are normal
    // Em size in device units; above 0 it is used as it is instead of being
    // derived from lineHeight (a font given by its character height).
    float emSize = 0;
    // Auto size as the designer shows it: the background is the text measured
    // at the origin without a box, and an empty multi-line text is measured as
    // "i" so that its frame stays visible. The print side gives an auto-size
    // single line the box height and measures a multi-line text in the box.
    bool autoSizeUnbounded = false;
    // A single line placed vertically by vAlign (the raster); on a page it
    // keeps to the top of its box.
    bool singleLineVAlign = false;
    // The caller fills no background and reads no plan background (a text
    // drawn on paper): the measures that only size the background are skipped
    // and the plan's background is left as the box. Each such measure is a
    // whole layout of the text, half the cost of a changing text per label.
    bool backgroundUnused = false;
    // The box and font in label units, where the caller has them. Which
    // characters of an over-long single line show, and where a wrapped text
    // breaks its lines, which of them show and how far it shrinks to fit, are
    // then decided once at that size, not at each device's rounded box and
    // font, so the designer at any zoom, the page and the printer's raster
    // show the same characters on the same lines.
    TextUnits units;
};

Gdiplus::StringAlignment TextAlignment(int a);

// Each unpaired surrogate becomes U+FFFD, so a damaged value still prints
// instead of silently dropping the whole text.
std::u16string ReplaceLoneSurrogates(const std::u16string& s);

// What one text box comes to: how it is placed, at which em size, with which
// format, and where its background goes.
struct TextBoxPlan {
    enum Mode {
        AtOrigin,  // drawn at the box's top-left point
        InBox,     // drawn in the box
        Squeezed,  // one line turned into a path squeezed to the box width
        Spaced,    // characters placed one by one with the line spacing
    };
    Mode mode = InBox;
    std::unique_ptr<Gdiplus::FontFamily> family;
    int style = 0;
    float emSize = 0;
    std::unique_ptr<Gdiplus::StringFormat> format;
    Gdiplus::RectF box;         // InBox, Spaced: where the text is laid out
    Gdiplus::RectF background;  // every mode; the box itself when backgroundUnused
    float squeeze = 1;          // Squeezed: horizontal scale
    Gdiplus::PointF squeezeAt;  // Squeezed: where the path's origin goes
    // Laid out in label units: a single line cut to the characters that show,
    // or a wrapped text broken into its lines (those that do not show left
    // empty, so the others keep their places), drawn without a cut or a wrap
    // of the device's own.
    bool cut = false;
    std::u16string shown;

    std::unique_ptr<Gdiplus::Font> MakeFont() const;
};

// Lays the text out, measuring with g. The text should already have its lone
// surrogates replaced.
TextBoxPlan PlanTextBox(const Gdiplus::Graphics& g, const std::u16string& text, const LOGFONTW& lf,
                        const TextBoxSpec& t);

// The characters that show in the box: the text itself, or the part of an
// over-long single line that its label units keep. For a printer's resident
// font, which knows nothing of the box.
std::u16string ShownText(const std::u16string& text, const LOGFONTW& lf, const TextBoxSpec& t);

// One character of spaced text, as measured in the normal layout.
struct TextCharBox {
    std::u16string text;  // one character, or a surrogate pair
    Gdiplus::RectF box;
};

// The visible characters of the text laid out in the box, measured in batches
// of 32 ranges; characters without width or height (spaces, breaks) are left out.
std::vector<TextCharBox> MeasureTextChars(const Gdiplus::Graphics& g, const std::u16string& text,
                                          const Gdiplus::Font& font, const Gdiplus::RectF& box,
                                          const Gdiplus::StringFormat& format);

// Paints a planned text: the background (when the colour, as a signed value,
// is not negative) and then the text; both colours are drawn opaque.
void PaintTextBox(Gdiplus::Graphics& g, const std::u16string& text, const TextBoxPlan& plan,
                  const TextBoxSpec& t, COLORREF textColor, COLORREF backgroundColor);

// Plans and paints the text in its box; returns the background box (for an
// auto-size designer text, the measured box its selection frame outlines).
Gdiplus::RectF DrawTextBox(Gdiplus::Graphics& g, const std::u16string& rawText, const LOGFONTW& lf,
                           const TextBoxSpec& t, COLORREF textColor, COLORREF backgroundColor);

// The glyph outlines of the same layout (line spacing is not applied) and the
// background box, for vector output.
void TextBoxOutline(const std::u16string& rawText, const LOGFONTW& lf, const TextBoxSpec& t,
                    Gdiplus::GraphicsPath& out, Gdiplus::RectF* background);

}  // namespace tarnok
