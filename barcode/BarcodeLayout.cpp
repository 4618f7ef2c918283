#include "barcode/BarcodeLayout.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnok::barcode {

using Gdiplus::GraphicsPath;
using Gdiplus::Size;

namespace {

int RoundHalfAway(double x) { return static_cast<int>(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)); }

// A face resolved once per thread: the family and the two metrics that turn a
// text height into an em size.
struct Face {
    std::u16string name;
    int style = Gdiplus::FontStyleRegular;
    std::unique_ptr<Gdiplus::FontFamily> family;
    uint16_t emHeight = 0;
    float lineSpacing = 0;

    float EmFor(float height) const { return lineSpacing > 0 ? height * emHeight / lineSpacing : height; }
};

// Glyph outlines of a string laid out at the origin (or centred in a box at the
// origin), and the same outlines moved to where a symbol puts them, kept per
// thread with the faces they were made in: a label run draws the same digits at
// the same places over and over, and text-to-path is by far the dearest step
// of a 1-D symbol. A placed outline goes into the symbol's path as one copy.
class GlyphCache {
public:
    struct Entry {
        Entry() = default;
        Entry(const Gdiplus::PointF* points, const Gdiplus::BYTE* types, int count)
            : path(points, types, count) {}
        GraphicsPath path;
        Gdiplus::RectF bounds;  // of the outlines at the origin
    };

    const Face& FaceOf(std::u16string_view name, int style) {
        for (const auto& f : faces_)
            if (f->style == style && f->name == name) return *f;
        // Face names come from label files: keep the set bounded. Glyphs refer
        // to their face, so they go with it.
        if (faces_.size() >= kMaxFaces) Clear();
        auto f = std::make_unique<Face>();
        f->name = name;
        f->style = style;
        f->family = std::make_unique<Gdiplus::FontFamily>(f->name.c_str());
        f->emHeight = f->family->GetEmHeight(style);
        f->lineSpacing = f->family->GetLineSpacing(style);
        faces_.push_back(std::move(f));
        return *faces_.back();
    }

    // Makes room for `count` lookups, so that the entries they return stay put
    // until the next call to Reserve.
    void Reserve(size_t count) {
        if (entries_.size() + 2 * count > kMaxEntries || points_ > kMaxPoints) {
            entries_.clear();
            points_ = 0;
            ++generation_;
        }
    }

    // Changes whenever entries are dropped: pointers taken under one
    // generation hold until it changes.
    uint64_t Generation() const { return generation_; }

    // A one-line text near-aligned at the origin, placed at (dx, dy) into to
    // once it has been worked out where (place(bounds) gives dx): from the
    // cache when the text is kept, else outlined for this once; a text is
    // kept from its second time on (a run of serial numbers shows each text
    // once, and filling the cache with them would only churn it).
    template <class Where>
    void PlaceLine(GraphicsPath& to, const Face& face, const char16_t* text, int length, float emSize,
                   float dy, Where place) {
        Reserve(1);
        SetProbe(face, text, length, emSize, 0, 0, 0, 0, false);
        if (auto it = entries_.find(probe_); it != entries_.end()) {
            Place(to, face, text, length, emSize, 0, 0, place(it->second.bounds), dy);
            return;
        }
        // A direct-mapped table of the texts seen: a text pushed out by
        // another only waits one more time to be kept.
        const uint64_t hash = KeyHash()(probe_) | 1;
        uint64_t& slot = seenOnce_[hash % seenOnce_.size()];
        const bool seen = slot == hash;
        slot = hash;
        if (seen) {
            const Entry& e = Get(face, text, length, emSize, 0, 0);
            Place(to, face, text, length, emSize, 0, 0, place(e.bounds), dy, false);
            return;
        }
        once_.path.Reset();
        Gdiplus::StringFormat format(0, 0);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        once_.path.AddStringBounded(text, length, face.family.get(), face.style, emSize,
                                    Gdiplus::PointF(0, 0), &format, &once_.bounds);
        to.AddPathMoved(once_.path, place(once_.bounds), dy);
    }

    // The outlines at the origin. boxWidth 0: near-aligned at the origin; else
    // centred in the box (0, 0, boxWidth, boxHeight). Call Reserve first.
    const Entry& Get(const Face& face, const char16_t* text, int length, float emSize, int boxWidth,
                     int boxHeight) {
        SetProbe(face, text, length, emSize, boxWidth, boxHeight, 0, 0, false);
        auto [it, added] = entries_.try_emplace(probe_);
        if (!added) return it->second;
        Entry& e = it->second;
        Gdiplus::StringFormat format(0, 0);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        if (boxWidth > 0) {
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            e.path.AddString(
                text, length, face.family.get(), face.style, emSize,
                Gdiplus::RectF(0, 0, static_cast<float>(boxWidth), static_cast<float>(boxHeight)), &format);
            e.path.GetBounds(&e.bounds);
        } else {
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            e.path.AddStringBounded(text, length, face.family.get(), face.style, emSize,
                                    Gdiplus::PointF(0, 0), &format, &e.bounds);
        }
        points_ += e.path.Points().size();
        return e;
    }

    // Appends the outlines of Get moved by (dx, dy) to `to`, and returns them
    // as kept for the next time; with keep false a placement not yet kept is
    // made for this once. Call Reserve first.
    const GraphicsPath* Place(GraphicsPath& to, const Face& face, const char16_t* text, int length,
                              float emSize, int boxWidth, int boxHeight, float dx, float dy,
                              bool keep = true) {
        SetProbe(face, text, length, emSize, boxWidth, boxHeight, dx, dy, true);
        if (auto it = entries_.find(probe_); it != entries_.end()) {
            to.AddPath(&it->second.path, false);
            return &it->second.path;
        }
        Key key = probe_;
        const Entry& origin = Get(face, text, length, emSize, boxWidth, boxHeight);
        if (!keep) {
            to.AddPathMoved(origin.path, dx, dy);
            return nullptr;
        }
        const auto& from = origin.path.Points();
        moved_.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) moved_[i] = Gdiplus::PointF(from[i].X + dx, from[i].Y + dy);
        const int count = static_cast<int>(moved_.size());
        Entry& e = entries_.try_emplace(std::move(key), moved_.data(), origin.path.Types().data(), count)
                       .first->second;
        e.bounds = origin.bounds;
        points_ += e.path.Points().size();
        to.AddPath(&e.path, false);
        return &e.path;
    }

private:
    static constexpr size_t kMaxFaces = 64;
    static constexpr size_t kMaxEntries = 4096;
    // A long text's outline runs to over a thousand points (9 bytes each): the
    // points bound the memory more closely than the entry count does.
    static constexpr size_t kMaxPoints = 256 * 1024;

    struct Key {
        const Face* face = nullptr;
        float emSize = 0;
        int boxWidth = 0, boxHeight = 0;
        float dx = 0, dy = 0;
        bool placed = false;
        char16_t first = 0;   // a one-character text lives here alone
        std::u16string text;  // longer texts
        bool operator==(const Key&) const = default;
    };
    // Keys are short (mostly one character): a multiply-mix over their bits
    // beats the byte hashes of the standard library several times over.
    struct KeyHash {
        static uint64_t Mix(uint64_t h, uint64_t v) {
            h = (h ^ v) * 0x9e3779b97f4a7c15ULL;
            return h ^ (h >> 29);
        }
        size_t operator()(const Key& k) const {
            uint64_t h = Mix(reinterpret_cast<uintptr_t>(k.face), std::bit_cast<uint32_t>(k.emSize));
            h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(k.boxWidth)) << 32 |
                           static_cast<uint32_t>(k.boxHeight));
            h = Mix(h, static_cast<uint64_t>(std::bit_cast<uint32_t>(k.dx)) << 32 |
                           std::bit_cast<uint32_t>(k.dy));
            h = Mix(h, k.placed);
            h = Mix(h, k.first);
            for (char16_t c : k.text) h = Mix(h, c);
            return static_cast<size_t>(h);
        }
    };

    void SetProbe(const Face& face, const char16_t* text, int length, float emSize, int boxWidth,
                  int boxHeight, float dx, float dy, bool placed) {
        probe_.face = &face;
        probe_.emSize = emSize;
        probe_.boxWidth = boxWidth;
        probe_.boxHeight = boxHeight;
        probe_.dx = dx;
        probe_.dy = dy;
        probe_.placed = placed;
        if (length == 1) {
            probe_.first = text[0];
            probe_.text.clear();
        } else {
            probe_.first = 0;
            probe_.text.assign(text, length);
        }
    }

    void Clear() {
        entries_.clear();
        points_ = 0;
        faces_.clear();
        ++generation_;
    }

    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    size_t points_ = 0;  // held by the entries
    uint64_t generation_ = 0;
    std::vector<Gdiplus::PointF> moved_;                            // reused
    std::vector<uint64_t> seenOnce_ = std::vector<uint64_t>(4096);  // hashes of texts seen once, not kept
    Entry once_;                                                    // such a text's outlines, reused
    Key probe_;  // reused: a lookup allocates nothing for texts beyond the short-string size
};

GlyphCache& Glyphs() {
    thread_local GlyphCache cache;
    return cache;
}

// Typeface, style and em size that make one line of text textHeight tall.
struct TextStyle {
    const Face& face;
    float emSize = 0;
    int textHeight = 0;

    TextStyle(const LayoutInput& in, int height) : face(FaceOf(in)), textHeight(height) {
        emSize = face.EmFor(static_cast<float>(textHeight));
    }
    float EmFor(float height) const { return face.EmFor(height); }

private:
    static const Face& FaceOf(const LayoutInput& in) {
        if (!in.font) return Glyphs().FaceOf(u"Arial", Gdiplus::FontStyleRegular);
        int style = Gdiplus::FontStyleRegular;
        if (in.font->lfWeight >= 700) style |= Gdiplus::FontStyleBold;
        if (in.font->lfItalic) style |= Gdiplus::FontStyleItalic;
        if (in.font->lfUnderline) style |= Gdiplus::FontStyleUnderline;
        if (in.font->lfStrikeOut) style |= Gdiplus::FontStyleStrikeout;
        // The name field need not be terminated when it is full.
        const char16_t* name = in.font->lfFaceName;
        size_t length = 0;
        while (length < win::LF_FACESIZE && name[length] != 0) ++length;
        return Glyphs().FaceOf(std::u16string_view(name, length), style);
    }
};

void PlaceText(GraphicsPath& path, const LayoutInput& in, const TextStyle& ts, int width, int textY) {
    const std::u16string& text = in.text;
    if (text.empty()) return;
    const int count = static_cast<int>(text.size());
    int align = in.textAlign;
    if (align == 3 && count < 2) align = 1;
    GlyphCache& cache = Glyphs();
    if (align >= 0 && align <= 2) {
        cache.PlaceLine(path, ts.face, text.c_str(), count, ts.emSize, static_cast<float>(textY),
                        [&](const Gdiplus::RectF& b) {
                            return align == 0   ? -b.X
                                   : align == 1 ? (width - b.Width) * 0.5f - b.X
                                                : width - b.Width - b.X;
                        });
    } else if (align == 3) {
        cache.Reserve(count);
        std::vector<const GlyphCache::Entry*> glyphs(count);
        float total = 0;
        for (int i = 0; i < count; ++i) {
            glyphs[i] = &cache.Get(ts.face, &text[i], 1, ts.emSize, 0, 0);
            total += glyphs[i]->bounds.Width;
        }
        float gap = (width - total) / (count - 1);
        float cursor = 0;
        for (int i = 0; i < count; ++i) {
            const float dx = static_cast<float>(static_cast<int>(cursor - glyphs[i]->bounds.X));
            cache.Place(path, ts.face, &text[i], 1, ts.emSize, 0, 0, dx, static_cast<float>(textY));
            cursor += gap + glyphs[i]->bounds.Width;
        }
    }
    // Any other alignment: no text, though the size keeps its height.
}

// Per-thread storage a symbol is put together in: it keeps its capacity from
// one symbol to the next, and the caller's path receives the result as one copy.
struct Workspace {
    GraphicsPath path;
    std::vector<Gdiplus::Rect> rects;
    std::vector<int> widths;
    std::vector<char> dark;
};

Workspace& Work() {
    thread_local Workspace w;
    return w;
}

void Deliver(GraphicsPath& path, Workspace& work, const LayoutInput& in) {
    if (in.bars) in.bars->assign(work.rects.begin(), work.rects.end());
    if (in.bars && in.barsOnly && !in.showText) {
        path.Reset();
        return;
    }
    if (!work.rects.empty()) work.path.AddRectangles(work.rects.data(), static_cast<int>(work.rects.size()));
    path.Reset();
    path.AddPath(&work.path, false);
}

// Shared by the module and wide/narrow layouts: widths[i] is element i's width;
// even elements (or dark modules) are bars.
bool BuildBars(GraphicsPath& path, Size& size, const LayoutInput& in, Workspace& work) {
    const std::vector<int>& widths = work.widths;
    const int textHeight = TextHeightOf(in, false);
    const int barH = std::max(in.barHeight, textHeight);
    int width = 0;
    for (int w : widths) width += w;
    work.path.Reset();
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
        PlaceText(work.path, in, ts, width, textY);
    }
    work.rects.clear();
    for (size_t i = 0, x = 0; i < widths.size(); x += widths[i], ++i)
        if (work.dark[i]) work.rects.emplace_back(static_cast<int>(x), barTop, widths[i], barH);
    Deliver(path, work, in);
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

// The digits of the last EAN/UPC layout by box, so that a run of symbols in one
// layout and face finds each placed digit without a hash lookup.
struct DigitRow {
    const EanSpec* spec = nullptr;
    const Face* face = nullptr;
    int narrowWidth = 0, barHeight = 0;
    uint64_t generation = 0;
    std::vector<std::array<const GraphicsPath*, 10>> placed;  // [box][digit]
};

bool BuildEanLike(GraphicsPath& path, Size& size, const LayoutInput& in, const EanSpec& spec) {
    const int w = in.narrowWidth;
    const int textHeight = TextHeightOf(in, true);
    const int barH = std::max(in.barHeight, textHeight);
    const int half = RoundHalfAway(textHeight * 0.5);
    const int n = static_cast<int>(in.symbol.size());
    Workspace& work = Work();
    work.path.Reset();
    int x0 = 0;
    if (in.showText) {
        x0 = spec.leftMargin * w;
        size = Size((n + spec.leftMargin + spec.rightMargin) * w, barH + half);
        TextStyle ts(in, textHeight);
        const float smallEm = ts.EmFor(static_cast<float>(7 * w));
        GlyphCache& cache = Glyphs();
        cache.Reserve(spec.boxes.size());
        thread_local DigitRow row;
        if (row.spec != &spec || row.face != &ts.face || row.narrowWidth != w || row.barHeight != barH ||
            row.generation != cache.Generation()) {
            row.spec = &spec;
            row.face = &ts.face;
            row.narrowWidth = w;
            row.barHeight = barH;
            row.generation = cache.Generation();
            row.placed.assign(spec.boxes.size(), {});
        }
        for (size_t b = 0; b < spec.boxes.size(); ++b) {
            const auto& box = spec.boxes[b];
            if (box.digit >= static_cast<int>(in.text.size())) continue;
            const char16_t c = in.text[box.digit];
            const GraphicsPath** slot = c >= u'0' && c <= u'9' ? &row.placed[b][c - u'0'] : nullptr;
            if (slot && *slot) {
                work.path.AddPath(*slot, false);
                continue;
            }
            const GraphicsPath* glyph =
                cache.Place(work.path, ts.face, &c, 1, box.small ? smallEm : ts.emSize, 7 * w, textHeight,
                            static_cast<float>(box.x * w), static_cast<float>(barH - half));
            if (slot) *slot = glyph;
        }
    } else {
        size = Size(n * w, barH);
    }
    work.rects.clear();
    for (int i = 0; i < n; ++i) {
        if (in.symbol[i] != u'1') continue;
        bool full = false;
        for (const auto& [a, b] : spec.fullRanges) full = full || (i >= a && i <= b);
        work.rects.emplace_back(x0 + i * w, 0, w, full ? barH : barH - half);
    }
    Deliver(path, work, in);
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
    Workspace& work = Work();
    work.widths.assign(in.symbol.size(), in.narrowWidth);
    work.dark.resize(in.symbol.size());
    for (size_t i = 0; i < in.symbol.size(); ++i) work.dark[i] = in.symbol[i] == u'1';
    return BuildBars(path, size, in, work);
}

bool BuildWideNarrowPath(GraphicsPath& path, Size& size, const LayoutInput& in) {
    const int wide = RoundHalfAway(static_cast<double>(in.narrowWidth) * in.wideRatio);
    Workspace& work = Work();
    work.widths.resize(in.symbol.size());
    work.dark.resize(in.symbol.size());
    for (size_t i = 0; i < in.symbol.size(); ++i) {
        work.widths[i] = in.symbol[i] == u'1' ? wide : in.narrowWidth;
        work.dark[i] = i % 2 == 0;
    }
    return BuildBars(path, size, in, work);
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
    if (!rects.empty() && !(in.bars && in.barsOnly)) path.AddRectangles(rects.data(), n);
    if (in.bars) in.bars->assign(rects.begin(), rects.end());
    return true;
}

}  // namespace tarnok::barcode
