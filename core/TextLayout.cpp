#include "core/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tarnok {

namespace {

// How much wider than its box a fitted line may come out at another scale:
// a pixel for the rounding of the box to pixels and of its width to label
// units, and a little for the font sizes a scale gives.
constexpr float kRoundingSlack = 1.0f;
constexpr float kRelativeSlack = 0.005f;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The em size, one pixel at a time below `em` (em - k for k = 1, 2, ... while
// above `least`), at which the text first fits; `least` when none does.
// fitsAt(k) tells whether it fits at em - k. stepByStep false finds it by
// halving whatever the size (a size in label units, where a step is a
// hundredth of a millimetre).
template <typename FitsAt>
float ShrunkEmSize(double em, FitsAt fitsAt, double least = 5.0, bool stepByStep = true) {
    const double kMax = std::min(std::ceil(em - least) - 1.0, 1.0e9);
    if (stepByStep && kMax <= 512) {
        for (double k = 1; k <= kMax; ++k) {
            if (fitsAt(k)) return static_cast<float>(em - k);
        }
        return static_cast<float>(least);
    }
    // A font height from a damaged file: the same first fitting step, found by
    // halving (the height falls with the size), so that the search ends in a
    // few dozen measures instead of never (a float cannot step one pixel down
    // from 2^24).
    if (kMax < 1 || !fitsAt(kMax)) return static_cast<float>(least);
    double lo = 1, hi = kMax;  // the first fitting step lies in [lo, hi]
    while (lo < hi) {
        const double mid = std::floor((lo + hi) / 2);
        if (fitsAt(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return static_cast<float>(em - lo);
}

float UnitsEmSize(const Gdiplus::FontFamily& family, int style, const TextUnits& u) {
    return u.fontHeight < 0 ? -u.fontHeight : EmSizeForLineHeight(family, style, u.fontHeight);
}

// The characters of a single line that show in a box of the label's own
// units: all of them when the line fits up to the box's rounding, else those
// that fit whole.
std::u16string FitLineInUnits(const Gdiplus::Graphics& g, const std::u16string& text,
                              const Gdiplus::FontFamily& family, int style, const TextUnits& u, int hAlign) {
    const float em = UnitsEmSize(family, style, u);
    Gdiplus::Font font(&family, em, style, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
    format.SetAlignment(TextAlignment(hAlign));
    const int len = static_cast<int>(text.size());
    Gdiplus::RectF whole;
    g.MeasureString(text.c_str(), len, &font, Gdiplus::RectF(0, 0, 0, 0), &format, &whole);
    const float room = u.width + kRoundingSlack + u.width * kRelativeSlack;
    if (whole.Width <= room) return text;
    Gdiplus::RectF fitted;
    Gdiplus::INT units = 0;
    g.MeasureString(text.c_str(), len, &font, Gdiplus::RectF(0, 0, room, 0), &format, &fitted, &units);
    return text.substr(0, static_cast<size_t>(std::clamp(units, 0, len)));
}

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// A wrapping text broken into its lines in a box of the label's own units at
// em size em: each line ends in the text's own break or in a new "\n" where
// the box wraps it, and a line that does not show in the box (line alignment
// lineAlign) keeps only its break, so that those that show keep their places.
// The device then lays these lines out without a wrap of its own.
std::u16string WrapInUnits(const Gdiplus::Graphics& g, const std::u16string& text,
                           const Gdiplus::FontFamily& family, int style, float em, const TextUnits& u,
                           int lineAlign) {
    Gdiplus::Font font(&family, em, style, Gdiplus::UnitPixel);
    const double lineHeight =
        static_cast<double>(em) * family.GetLineSpacing(style) / family.GetEmHeight(style);
    // Room for exactly one whole line: the first line of what is left.
    Gdiplus::StringFormat oneLine(Gdiplus::StringFormatFlagsLineLimit);
    const Gdiplus::RectF firstLine(0, 0, u.width, static_cast<float>(lineHeight * 1.5));
    // Where the first line goes: a centred or bottom text is placed by how
    // many lines it has.
    double top = 0;
    const double height = u.height;
    size_t count = 0;
    if (lineAlign == 1 || lineAlign == 2) {
        Gdiplus::StringFormat wrapping(0);
        Gdiplus::RectF box;
        Gdiplus::INT fitted = 0, filled = 0;
        g.MeasureString(text.c_str(), static_cast<int>(text.size()), &font,
                        Gdiplus::RectF(0, 0, u.width, FLT_MAX), &wrapping, &box, &fitted, &filled);
        count = static_cast<size_t>(std::max(filled, 0));
        const double total = lineHeight * static_cast<double>(count);
        top = lineAlign == 1 ? (height - total) / 2 : height - total;
    }
    std::u16string out;
    out.reserve(text.size() + 16);
    // Each line is measured in a window of what is left, so that a long value
    // costs its length times a line, not its length squared; the window grows
    // while the line might run on past it.
    size_t window = 64, line = 0;
    for (size_t at = 0; at < text.size(); ++line) {
        const double y = top + lineHeight * static_cast<double>(line);
        if (y >= height) {
            // Nothing from here down shows: the lines left keep only their count.
            if (count > line + 1) out.append(count - line - 1, u'\n');
            break;
        }
        const size_t left = text.size() - at, len = std::min(window, left);
        Gdiplus::RectF box;
        Gdiplus::INT fitted = 0;
        g.MeasureString(text.c_str() + at, static_cast<int>(len), &font, firstLine, &oneLine, &box, &fitted);
        if (len < left && static_cast<size_t>(fitted) + 16 >= len) {
            window *= 2;
            --line;
            continue;
        }
        const size_t n = std::clamp<size_t>(static_cast<size_t>(std::max(fitted, 1)), 1, left);
        if (y + lineHeight > 0) {
            out.append(text, at, n);
        } else {
            size_t breaks = 0;  // above the box: only its break
            while (breaks < n && IsLineBreak(text[at + n - 1 - breaks])) ++breaks;
            out.append(text, at + n - breaks, breaks);
        }
        if (at + n < text.size() && !IsLineBreak(text[at + n - 1])) out += u'\n';  // wrapped by the box
        at += n;
        window = std::max<size_t>(64, 2 * n + 32);
    }
    return out;
}

}  // namespace

Gdiplus::StringAlignment TextAlignment(int a) {
    return a == 1   ? Gdiplus::StringAlignmentCenter
           : a == 2 ? Gdiplus::StringAlignmentFar
                    : Gdiplus::StringAlignmentNear;
}

std::u16string ReplaceLoneSurrogates(const std::u16string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            out += c;
            out += s[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out += u'\uFFFD';
        } else {
            out += c;
        }
    }
    return out;
}

std::unique_ptr<Gdiplus::Font> TextBoxPlan::MakeFont() const {
    return std::make_unique<Gdiplus::Font>(family.get(), emSize, style, Gdiplus::UnitPixel);
}

TextBoxPlan PlanTextBox(const Gdiplus::Graphics& g, const std::u16string& text, const LOGFONTW& lf,
                        const TextBoxSpec& t) {
    TextBoxPlan p;
    p.family = MakeFontFamily(lf);
    p.style = FontStyleOf(lf);
    p.emSize = t.emSize > 0 ? t.emSize : EmSizeForLineHeight(*p.family, p.style, t.lineHeight);
    p.box = t.box;
    const Gdiplus::RectF& box = t.box;
    const Gdiplus::PointF origin(box.X, box.Y);
    auto measure = [&](const std::u16string& s, float em, const Gdiplus::RectF& layout,
                       const Gdiplus::StringFormat& format) {
        Gdiplus::Font f(p.family.get(), em, p.style, Gdiplus::UnitPixel);
        Gdiplus::RectF out;
        g.MeasureString(s.c_str(), static_cast<int>(s.size()), &f, layout, &format, &out);
        return out;
    };
    const std::u16string* laid = &text;  // the text as the device lays it out
    auto measureIn = [&](float em, const Gdiplus::RectF& layout) {
        return measure(*laid, em, layout, *p.format);
    };
    // A measure whose result only sizes the background.
    auto backgroundIn = [&](float em, const Gdiplus::RectF& layout) {
        return t.backgroundUnused ? box : measureIn(em, layout);
    };
    const Gdiplus::RectF atOrigin(box.X, box.Y, 0, 0);  // no size: no limit

    if (t.singleLine) {
        p.format = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormatFlagsNoWrap);
        if (t.autoSize) {
            p.mode = TextBoxPlan::AtOrigin;
            const Gdiplus::RectF m = backgroundIn(p.emSize, atOrigin);
            p.background = t.autoSizeUnbounded ? m : Gdiplus::RectF(m.X, m.Y, m.Width, box.Height);
            return p;
        }
        p.format->SetAlignment(TextAlignment(t.hAlign));
        if (t.singleLineVAlign) p.format->SetLineAlignment(TextAlignment(t.vAlign));
        if (t.shrinkToFit) {
            const Gdiplus::RectF m = measureIn(p.emSize, atOrigin);
            if (m.Width > 0 && m.Width > box.Width) {
                // Squeezed to exactly the box width; the height stays. The
                // outline is laid at the top and moved down by the vertical
                // alignment, so a centred line stays inside its box.
                p.mode = TextBoxPlan::Squeezed;
                p.background = box;
                p.squeeze = box.Width / m.Width;
                float dy = 0;
                if (t.singleLineVAlign && t.vAlign == 1) dy = (box.Height - m.Height) / 2;
                if (t.singleLineVAlign && t.vAlign == 2) dy = box.Height - m.Height;
                p.squeezeAt = Gdiplus::PointF(box.X, box.Y + dy);
                p.format->SetAlignment(Gdiplus::StringAlignmentNear);
                p.format->SetLineAlignment(Gdiplus::StringAlignmentNear);
                return p;
            }
        }
        p.mode = TextBoxPlan::InBox;
        if (t.units.width > 0 && t.units.fontHeight != 0) {
            // Cut where the label's own units cut it; the device draws what is
            // left without a cut of its own (a hair over the box is clipped).
            p.cut = true;
            p.shown = FitLineInUnits(g, text, *p.family, p.style, t.units, t.hAlign);
            p.format->SetTrimming(Gdiplus::StringTrimmingNone);
        }
        const std::u16string& line = p.cut ? p.shown : text;
        // A line measured to fit its box can come out a hair wider than the
        // box at another scale: the box is rounded to whole pixels and its
        // width to label units. Trimming would then drop the last letter, so
        // the line gets the room it needs up to those roundings.
        if (const Gdiplus::RectF whole = measure(line, p.emSize, atOrigin, *p.format);
            whole.Width > box.Width &&
            whole.Width <= box.Width + kRoundingSlack + box.Width * kRelativeSlack) {
            // A hundredth more, so the float sums of the layout agree.
            const float extra = whole.Width - box.Width + 0.01f;
            if (t.hAlign == 1) p.box.X -= extra / 2;
            if (t.hAlign == 2) p.box.X -= extra;
            p.box.Width += extra;
        }
        if (t.fillBox) {
            p.background = box;
        } else {
            // The measured text across, the whole box down: one line of a box
            // taller than the font still gets its background (and a reversed
            // text its strip) over the whole height, in the designer as on the
            // page and in the printer's raster.
            const Gdiplus::RectF m =
                t.backgroundUnused ? box : measure(p.cut ? p.shown : text, p.emSize, box, *p.format);
            p.background = Gdiplus::RectF(m.X, box.Y, m.Width, box.Height);
        }
        return p;
    }

    p.format = std::make_unique<Gdiplus::StringFormat>(0);
    if (t.autoSize) {
        p.mode = TextBoxPlan::AtOrigin;
        if (t.backgroundUnused) {
            p.background = box;
        } else if (t.autoSizeUnbounded) {
            static const std::u16string kEmpty = u"i";
            p.background = measure(text.empty() ? kEmpty : text, p.emSize, atOrigin, *p.format);
        } else {
            p.background = measureIn(p.emSize, box);
        }
        return p;
    }
    p.format->SetAlignment(TextAlignment(t.hAlign));
    p.format->SetLineAlignment(TextAlignment(t.vAlign));
    p.mode = TextBoxPlan::InBox;
    const bool inUnits = t.units.width > 0 && t.units.height > 0 && t.units.fontHeight != 0 && !text.empty();
    if (inUnits) {
        // The size it shrinks to, where its lines break and which of them show
        // are decided in the label's units; the device draws those lines.
        float em = UnitsEmSize(*p.family, p.style, t.units);
        if (t.shrinkToFit) {
            Gdiplus::StringFormat fromTop(p.format.get());  // measured from the top, as below
            fromTop.SetLineAlignment(Gdiplus::StringAlignmentNear);
            const Gdiplus::RectF unlimited(0, 0, t.units.width, FLT_MAX);
            auto heightAt = [&](double size) {
                return measure(text, static_cast<float>(size), unlimited, fromTop).Height;
            };
            if (heightAt(em) > t.units.height) {
                // Never below five of the device's pixels, as a text shrunk on it is.
                const double whole = em, least = 5.0 * whole / p.emSize;
                em = ShrunkEmSize(
                    whole, [&](double k) { return heightAt(whole - k) <= t.units.height; }, least, false);
                p.emSize = static_cast<float>(p.emSize * (em / whole));
            }
        }
        p.cut = true;
        p.shown = WrapInUnits(g, text, *p.family, p.style, em, t.units, t.vAlign);
        laid = &p.shown;
        p.format->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
        p.format->SetTrimming(Gdiplus::StringTrimmingNone);
        // A line the units fit can come out a hair wider at the device's
        // rounded box and font: the box grows to hold it, keeping its alignment.
        if (const Gdiplus::RectF whole = measureIn(p.emSize, atOrigin); whole.Width > box.Width) {
            const float extra = whole.Width - box.Width + 0.01f;
            if (t.hAlign == 1) p.box.X -= extra / 2;
            if (t.hAlign == 2) p.box.X -= extra;
            p.box.Width += extra;
        }
    }
    if (t.shrinkToFit) {
        if (!inUnits) {
            // The height a size needs is measured from the box's top in a box
            // of unlimited height: a centred or bottom line alignment would put
            // the text half way down that box, where a float has no room left
            // for it.
            Gdiplus::StringFormat fromTop(p.format.get());
            fromTop.SetLineAlignment(Gdiplus::StringAlignmentNear);
            const Gdiplus::RectF unlimited(box.X, box.Y, box.Width, FLT_MAX);
            auto heightAt = [&](double em) {
                return measure(text, static_cast<float>(em), unlimited, fromTop).Height;
            };
            if (heightAt(p.emSize) > box.Height) {
                const double em = p.emSize;
                p.emSize = ShrunkEmSize(em, [&](double k) { return heightAt(em - k) <= box.Height; });
            }
        }
        p.background = t.fillBox ? box : backgroundIn(p.emSize, box);
        return p;
    }
    if (t.lineSpacing > 0 && t.lineSpacing != 100) {
        p.mode = TextBoxPlan::Spaced;
        if (t.fillBox || t.backgroundUnused) {
            p.background = box;
        } else {
            p.background = measureIn(p.emSize, box);
            p.background.Height = p.background.Height * t.lineSpacing / 100.0f;
        }
        // Spaced text starts at the top whatever the vertical alignment says.
        p.format->SetLineAlignment(Gdiplus::StringAlignmentNear);
        return p;
    }
    p.background = t.fillBox ? box : backgroundIn(p.emSize, box);
    return p;
}

std::u16string ShownText(const std::u16string& text, const LOGFONTW& lf, const TextBoxSpec& t) {
    if (!t.singleLine || t.autoSize || t.shrinkToFit || !(t.units.width > 0) || t.units.fontHeight == 0)
        return text;
    TextBoxPlan p = PlanTextBox(MeasuringGraphics(), ReplaceLoneSurrogates(text), lf, t);
    return p.cut ? p.shown : text;
}

std::vector<TextCharBox> MeasureTextChars(const Gdiplus::Graphics& g, const std::u16string& text,
                                          const Gdiplus::Font& font, const Gdiplus::RectF& box,
                                          const Gdiplus::StringFormat& format) {
    std::vector<Gdiplus::CharacterRange> ranges;
    for (size_t i = 0; i < text.size();) {
        const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
        const int n = pair ? 2 : 1;
        ranges.emplace_back(static_cast<int>(i), n);
        i += static_cast<size_t>(n);
    }
    std::vector<TextCharBox> out;
    Gdiplus::StringFormat fmt(&format);
    constexpr size_t kBatch = 32;  // the most ranges one measurement takes
    for (size_t start = 0; start < ranges.size(); start += kBatch) {
        const int count = static_cast<int>(std::min(kBatch, ranges.size() - start));
        fmt.SetMeasurableCharacterRanges(count, ranges.data() + start);
        std::vector<Gdiplus::Region> regions(static_cast<size_t>(count));
        g.MeasureCharacterRanges(text.c_str(), static_cast<int>(text.size()), &font, box, &fmt, count,
                                 regions.data());
        for (int k = 0; k < count; ++k) {
            Gdiplus::RectF b;
            regions[static_cast<size_t>(k)].GetBounds(&b, &g);
            if (b.Width > FLT_EPSILON && b.Height > FLT_EPSILON) {
                const Gdiplus::CharacterRange& r = ranges[start + static_cast<size_t>(k)];
                out.push_back(
                    TextCharBox{text.substr(static_cast<size_t>(r.First), static_cast<size_t>(r.Length)), b});
            }
        }
    }
    return out;
}

namespace {

// The squeezed single line as a path at its place.
void AddSqueezed(Gdiplus::GraphicsPath& out, const std::u16string& text, const TextBoxPlan& p) {
    Gdiplus::GraphicsPath path;
    path.AddString(text.c_str(), static_cast<int>(text.size()), p.family.get(), p.style, p.emSize,
                   Gdiplus::PointF(0, 0), p.format.get());
    Gdiplus::Matrix m;
    m.Translate(p.squeezeAt.X, p.squeezeAt.Y);
    m.Scale(p.squeeze, 1.0f);
    path.Transform(&m);
    out.AddPath(&path, false);
}

}  // namespace

void PaintTextBox(Gdiplus::Graphics& g, const std::u16string& whole, const TextBoxPlan& p,
                  const TextBoxSpec& t, COLORREF textColor, COLORREF backgroundColor) {
    const std::u16string& text = p.cut ? p.shown : whole;
    const int len = static_cast<int>(text.size());
    Gdiplus::SolidBrush brush(OpaqueColor(textColor));
    if (!IsNoneColor(backgroundColor)) {
        Gdiplus::SolidBrush back(OpaqueColor(backgroundColor));
        g.FillRectangle(&back, p.background);
    }
    auto font = p.MakeFont();
    switch (p.mode) {
        case TextBoxPlan::AtOrigin:
            g.DrawString(text.c_str(), len, font.get(), Gdiplus::PointF(t.box.X, t.box.Y), p.format.get(),
                         &brush);
            break;
        case TextBoxPlan::InBox:
            g.DrawString(text.c_str(), len, font.get(), p.box, p.format.get(), &brush);
            break;
        case TextBoxPlan::Squeezed: {
            Gdiplus::GraphicsPath path;
            AddSqueezed(path, text, p);
            g.FillPath(&brush, &path);
            break;
        }
        case TextBoxPlan::Spaced: {
            // Each character where the normal layout puts it, its distance from
            // the box's top scaled by the spacing.
            Gdiplus::StringFormat one(0);
            for (const TextCharBox& c : MeasureTextChars(g, text, *font, p.box, *p.format)) {
                const float y = t.box.Y + (c.box.Y - t.box.Y) * static_cast<float>(t.lineSpacing) / 100.0f;
                g.DrawString(c.text.c_str(), static_cast<int>(c.text.size()), font.get(),
                             Gdiplus::PointF(c.box.X, y), &one, &brush);
            }
            break;
        }
    }
}

Gdiplus::RectF DrawTextBox(Gdiplus::Graphics& g, const std::u16string& rawText, const LOGFONTW& lf,
                           const TextBoxSpec& t, COLORREF textColor, COLORREF backgroundColor) {
    const std::u16string text = ReplaceLoneSurrogates(rawText);
    const TextBoxPlan p = PlanTextBox(g, text, lf, t);
    PaintTextBox(g, text, p, t, textColor, backgroundColor);
    return p.background;
}

void TextBoxOutline(const std::u16string& rawText, const LOGFONTW& lf, const TextBoxSpec& t,
                    Gdiplus::GraphicsPath& out, Gdiplus::RectF* background) {
    const std::u16string whole = ReplaceLoneSurrogates(rawText);
    const TextBoxPlan p = PlanTextBox(MeasuringGraphics(), whole, lf, t);
    const std::u16string& text = p.cut ? p.shown : whole;
    const int len = static_cast<int>(text.size());
    if (background != nullptr) *background = p.background;
    switch (p.mode) {
        case TextBoxPlan::AtOrigin:
            out.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize,
                          Gdiplus::PointF(t.box.X, t.box.Y), p.format.get());
            break;
        case TextBoxPlan::Squeezed:
            AddSqueezed(out, text, p);
            break;
        case TextBoxPlan::InBox:
        case TextBoxPlan::Spaced:
            out.AddString(text.c_str(), len, p.family.get(), p.style, p.emSize, p.box, p.format.get());
            break;
    }
}

}  // namespace tarnok
