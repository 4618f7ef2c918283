#include "barcode/BarcodeLayout.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace tarnok::barcode {

using Gdiplus::GraphicsPath;
using Gdiplus::Size;

namespace {

int RoundHalfAway(double x) { return static_cast<int>(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)); }

// Typeface, style and em size that make one line of text textHeight tall.
struct TextStyle {
    std::unique_ptr<Gdiplus::FontFamily> family;
    std::u16string face;
    int style = Gdiplus::FontStyleRegular;
    float emSize = 0;
    int textHeight = 0;

    TextStyle(const LayoutInput& in, int height) : textHeight(height) {
        if (in.font) {
            face = in.font->lfFaceName;
            family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
            if (in.font->lfWeight >= 700) style |= Gdiplus::FontStyleBold;
            if (in.font->lfItalic) style |= Gdiplus::FontStyleItalic;
            if (in.font->lfUnderline) style |= Gdiplus::FontStyleUnderline;
            if (in.font->lfStrikeOut) style |= Gdiplus::FontStyleStrikeout;
        } else {
            face = u"Arial";
            family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
        }
        emSize = EmFor(static_cast<float>(textHeight));
    }
    float EmFor(float height) const {
        float lineSpacing = family->GetLineSpacing(style);
        return lineSpacing > 0 ? height * family->GetEmHeight(style) / lineSpacing : height;
    }
};

// Glyph outlines of a string laid out at the origin (or centred in a box at the
// origin), kept per thread: a label run draws the same digits and texts over
// and over, and text-to-path is by far the dearest step of a 1-D symbol.
class GlyphCache {
public:
    struct Entry {
        std::vector<Gdiplus::PointF> points;
        std::vector<Gdiplus::BYTE> types;
        Gdiplus::RectF bounds;
    };

    // boxWidth 0: near-aligned at the origin; else centred in the box
    // (0, 0, boxWidth, boxHeight).
    const Entry& Get(const TextStyle& ts, const char16_t* text, int length, float emSize, int boxWidth,
                     int boxHeight) {
        Key key{ts.face, ts.style, emSize, boxWidth, boxHeight, std::u16string(text, length)};
        auto it = entries_.find(key);
        if (it != entries_.end()) return it->second;
        if (entries_.size() >= 2048) entries_.clear();
        Gdiplus::StringFormat format(0, 0);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        GraphicsPath glyphs;
        if (boxWidth > 0) {
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            glyphs.AddString(
                text, length, ts.family.get(), ts.style, emSize,
                Gdiplus::RectF(0, 0, static_cast<float>(boxWidth), static_cast<float>(boxHeight)), &format);
        } else {
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            glyphs.AddString(text, length, ts.family.get(), ts.style, emSize, Gdiplus::Point(0, 0), &format);
        }
        Entry e;
        e.points = glyphs.Points();
        e.types = glyphs.Types();
        glyphs.GetBounds(&e.bounds);
        return entries_.emplace(std::move(key), std::move(e)).first->second;
    }

private:
    struct Key {
        std::u16string face;
        int style;
        float emSize;
        int boxWidth, boxHeight;
        std::u16string text;
        bool operator<(const Key& o) const {
            return std::tie(face, style, emSize, boxWidth, boxHeight, text) <
                   std::tie(o.face, o.style, o.emSize, o.boxWidth, o.boxHeight, o.text);
        }
    };
    std::map<Key, Entry> entries_;
};

GlyphCache& Glyphs() {
    thread_local GlyphCache cache;
    return cache;
}

// Collects the moved outlines of a symbol's text and appends them to the path
// in one step.
class GlyphBatch {
public:
    void Add(const GlyphCache::Entry& e, float dx, float dy) {
        for (const auto& p : e.points) points_.emplace_back(p.X + dx, p.Y + dy);
        types_.insert(types_.end(), e.types.begin(), e.types.end());
    }
    void AppendTo(GraphicsPath& path) {
        if (points_.empty()) return;
        GraphicsPath part(points_.data(), types_.data(), static_cast<int>(points_.size()));
        path.AddPath(&part, false);
    }

private:
    std::vector<Gdiplus::PointF> points_;
    std::vector<Gdiplus::BYTE> types_;
};

void PlaceText(GraphicsPath& path, const LayoutInput& in, const TextStyle& ts, int width, int textY) {
    const std::u16string& text = in.text;
    if (text.empty()) return;
    const int count = static_cast<int>(text.size());
    int align = in.textAlign;
    if (align == 3 && count < 2) align = 1;
    GlyphBatch batch;
    if (align >= 0 && align <= 2) {
        const auto& g = Glyphs().Get(ts, text.c_str(), count, ts.emSize, 0, 0);
        const Gdiplus::RectF& b = g.bounds;
        float x = align == 0 ? -b.X : align == 1 ? (width - b.Width) * 0.5f - b.X : width - b.Width - b.X;
        batch.Add(g, x, static_cast<float>(textY));
    } else if (align == 3) {
        // Copies: a later lookup may clear the cache.
        std::vector<GlyphCache::Entry> glyphs;
        glyphs.reserve(count);
        float total = 0;
        for (int i = 0; i < count; ++i) {
            glyphs.push_back(Glyphs().Get(ts, &text[i], 1, ts.emSize, 0, 0));
            total += glyphs[i].bounds.Width;
        }
        float gap = (width - total) / (count - 1);
        float cursor = 0;
        for (int i = 0; i < count; ++i) {
            batch.Add(glyphs[i], static_cast<float>(static_cast<int>(cursor - glyphs[i].bounds.X)),
                      static_cast<float>(textY));
            cursor += gap + glyphs[i].bounds.Width;
        }
    }
    // Any other alignment: no text, though the size keeps its height.
    batch.AppendTo(path);
}

// Shared by the module and wide/narrow layouts: widths[i] is element i's width;
// even elements (or dark modules) are bars.
bool BuildBars(GraphicsPath& path, Size& size, const LayoutInput& in, const std::vector<int>& widths,
               const std::vector<bool>& dark) {
    const int textHeight = TextHeightOf(in, false);
    const int barH = std::max(in.barHeight, textHeight);
    int width = 0;
    for (int w : widths) width += w;
    path.Reset();
    size = Size(width, barH);
    int barTop = 0;
    if (in.showText) {
        size.Height = barH + textHeight;
        int textY = barH;
        if (in.textOnTop) {
            barTop = textHeight;
            textY = 0;
        }
        TextStyle ts(in, textHeight);
        PlaceText(path, in, ts, width, textY);
    }
    std::vector<Gdiplus::Rect> rects;
    rects.reserve(widths.size());
    for (size_t i = 0, x = 0; i < widths.size(); x += widths[i], ++i)
        if (dark[i]) rects.emplace_back(static_cast<int>(x), barTop, widths[i], barH);
    if (!rects.empty()) path.AddRectangles(rects.data(), static_cast<int>(rects.size()));
    return true;
}

struct EanSpec {
    std::vector<std::pair<int, int>> fullRanges;  // inclusive module ranges of guard bars
    int leftMargin;                               // x0 in narrow widths with text
    int rightMargin;
    struct Box {
        int digit;  // 0-based
        int x;      // left edge in narrow widths
        bool small;
    };
    std::vector<Box> boxes;
};

bool BuildEanLike(GraphicsPath& path, Size& size, const LayoutInput& in, const EanSpec& spec) {
    const int w = in.narrowWidth;
    const int textHeight = TextHeightOf(in, true);
    const int barH = std::max(in.barHeight, textHeight);
    const int half = RoundHalfAway(textHeight * 0.5);
    const int n = static_cast<int>(in.symbol.size());
    path.Reset();
    int x0 = 0;
    if (in.showText) {
        x0 = spec.leftMargin * w;
        size = Size((n + spec.leftMargin + spec.rightMargin) * w, barH + half);
        TextStyle ts(in, textHeight);
        const float smallEm = ts.EmFor(static_cast<float>(7 * w));
        GlyphBatch batch;
        for (const auto& box : spec.boxes) {
            if (box.digit >= static_cast<int>(in.text.size())) continue;
            const auto& g =
                Glyphs().Get(ts, &in.text[box.digit], 1, box.small ? smallEm : ts.emSize, 7 * w, textHeight);
            batch.Add(g, static_cast<float>(box.x * w), static_cast<float>(barH - half));
        }
        batch.AppendTo(path);
    } else {
        size = Size(n * w, barH);
    }
    std::vector<Gdiplus::Rect> rects;
    for (int i = 0; i < n; ++i) {
        if (in.symbol[i] != u'1') continue;
        bool full = false;
        for (const auto& [a, b] : spec.fullRanges) full = full || (i >= a && i <= b);
        rects.emplace_back(x0 + i * w, 0, w, full ? barH : barH - half);
    }
    if (!rects.empty()) path.AddRectangles(rects.data(), static_cast<int>(rects.size()));
    return true;
}

std::vector<EanSpec::Box> Steps(int firstDigit, int count, int x, bool small = false) {
    std::vector<EanSpec::Box> boxes;
    for (int i = 0; i < count; ++i) boxes.push_back({firstDigit + i, x + 7 * i, small});
    return boxes;
}

EanSpec Join(EanSpec spec, std::initializer_list<std::vector<EanSpec::Box>> parts) {
    for (const auto& p : parts) spec.boxes.insert(spec.boxes.end(), p.begin(), p.end());
    return spec;
}

}  // namespace

int TextHeightOf(const LayoutInput& in, bool eanUpc) {
    if (!eanUpc && in.font && in.font->lfHeight >= 7 && in.font->lfHeight <= 20)
        return static_cast<int>(in.font->lfHeight) * in.narrowWidth;
    return 9 * in.narrowWidth;
}

bool BuildModulePath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    std::vector<int> widths(in.symbol.size(), in.narrowWidth);
    std::vector<bool> dark(in.symbol.size());
    for (size_t i = 0; i < in.symbol.size(); ++i) dark[i] = in.symbol[i] == u'1';
    return BuildBars(path, size, in, widths, dark);
}

bool BuildWideNarrowPath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    const int wide = RoundHalfAway(static_cast<double>(in.narrowWidth) * in.wideRatio);
    std::vector<int> widths(in.symbol.size());
    std::vector<bool> dark(in.symbol.size());
    for (size_t i = 0; i < in.symbol.size(); ++i) {
        widths[i] = in.symbol[i] == u'1' ? wide : in.narrowWidth;
        dark[i] = i % 2 == 0;
    }
    return BuildBars(path, size, in, widths, dark);
}

bool BuildEan8Path(GraphicsPath& path, Size& size, const LayoutInput& in) {
    static const EanSpec spec =
        Join({{{0, 2}, {31, 35}, {64, 66}}, 0, 0, {}}, {Steps(0, 4, 3), Steps(4, 4, 36)});
    return BuildEanLike(path, size, in, spec);
}

bool BuildEan13Path(GraphicsPath& path, Size& size, const LayoutInput& in) {
    static const EanSpec spec =
        Join({{{0, 2}, {45, 49}, {92, 94}}, 7, 0, {}}, {Steps(0, 1, 0), Steps(1, 6, 10), Steps(7, 6, 57)});
    return BuildEanLike(path, size, in, spec);
}

bool BuildUpcAPath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    static const EanSpec spec =
        Join({{{0, 9}, {45, 49}, {85, 94}}, 7, 7, {}},
             {Steps(0, 1, 0, true), Steps(1, 5, 17), Steps(6, 5, 57), Steps(11, 1, 102, true)});
    return BuildEanLike(path, size, in, spec);
}

bool BuildUpcEPath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    static const EanSpec spec =
        Join({{{0, 2}, {45, 50}}, 7, 7, {}}, {Steps(0, 1, 0, true), Steps(1, 6, 10), Steps(7, 1, 58, true)});
    return BuildEanLike(path, size, in, spec);
}

bool BuildPostnetPath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    const int w = in.narrowWidth;
    const int n = static_cast<int>(in.symbol.size());
    path.Reset();
    size = Size(n > 0 ? (2 * n - 1) * w : 0, 9 * w);
    std::vector<Gdiplus::Rect> rects;
    rects.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (in.symbol[i] == u'1')
            rects.emplace_back(2 * i * w, 0, w, 9 * w);
        else
            rects.emplace_back(2 * i * w, 5 * w, w, 4 * w);
    }
    if (!rects.empty()) path.AddRectangles(rects.data(), n);
    return true;
}

}  // namespace tarnok::barcode
