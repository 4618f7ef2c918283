// Text half of the drawing layer: font families, fonts, string formats and the
// text calls of Graphics and GraphicsPath, over Pango with FreeType fonts found
// through fontconfig. Needs no display.
//
// The model kept from GDI+, because the element layout code is written to it:
// - Vertical metrics come from the face's own tables as GDI reads them: cell
//   ascent = usWinAscent, cell descent = usWinDescent, line spacing = ascent +
//   descent + the hhea line gap left over beyond the win box (GDI's external
//   leading); CJK faces whose typo box is their em box use that box instead
//   (see ReadFaceMetrics). Every line of a layout is exactly one line spacing high, taken from
//   the primary face, whatever fallback fonts the text needs; the baseline is one
//   cell ascent below the line top.
// - The default (non-typographic) format pads each line by 1/6 em on the left and
//   on the right, in measuring and in drawing; the generic typographic format
//   (and formats copied from it) pads nothing.
// - Trailing spaces of a line are neither measured nor aligned unless the format
//   has MeasureTrailingSpaces.
// - A layout rectangle of width 0 means no width limit and alignment about its x
//   (the same for height 0 and its y). With a width, text wraps at word
//   boundaries (long words break between characters) unless NoWrap; a line that
//   does not fit under NoWrap is trimmed as the format's trimming says.
// - Measured boxes are clipped to the layout rectangle's height; lines starting
//   below it are left out (with LineLimit, lines not wholly inside are).
// - Horizontal positions are laid out once at a fixed reference em size and
//   scaled, with hinting of metrics off: a text measured at one scale and drawn
//   at another keeps its proportions exactly (design view versus print).

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/GdiPlusInternal.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace Gdiplus {

namespace {

// Layout em size in pixels. Pango positions are 1/1024 px; at 64 px that is
// 1/65536 em, and a single line may still run to 32768 em.
constexpr double kRefEm = 64.0;

std::recursive_mutex& TextMutex() {
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

// ---------------------------------------------------------------- font configuration

std::string g_loadedFontsConf;

std::string SourceTreeFontsConf() {
    // This file lives in platform/gdiplus; the fonts file in platform/fonts.
    std::string here = __FILE__;
    size_t slash = here.rfind('/');
    if (slash == std::string::npos) return {};
    return here.substr(0, slash) + "/../fonts/fonts.conf";
}

// Loads path as the process's fontconfig configuration (also for the toolkit,
// which reads FONTCONFIG_FILE when it starts fontconfig itself).
Status LoadFontsConf(const std::string& path) {
    if (!win::FileExists(path)) return FileNotFound;
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
    if (!FcInitReinitialize()) return GenericError;
    g_loadedFontsConf = path;
    return Ok;
}

void EnsureFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* env = std::getenv("FONTCONFIG_FILE");
        if (env != nullptr && *env != '\0') return;
        std::string folder = win::GetProgramFolder();
        for (const std::string& candidate :
             {folder + "/fonts.conf", folder + "/fonts/fonts.conf", SourceTreeFontsConf()}) {
            if (win::FileExists(candidate) && LoadFontsConf(candidate) == Ok) return;
        }
    });
}

// ---------------------------------------------------------------- Pango set-up

struct PangoState {
    PangoFontMap* fontMap = nullptr;
    PangoContext* smooth = nullptr;  // antialiased glyphs
    PangoContext* mono = nullptr;    // one-bit glyphs
    // Outlines are built on an unbounded surface: cairo drops glyphs placed
    // more than ten ems outside a bounded one, even from a path.
    cairo_surface_t* scratchSurface = nullptr;
};

PangoContext* MakeContext(PangoFontMap* map, cairo_antialias_t antialias, cairo_hint_style_t hintStyle) {
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, hintStyle);
    cairo_font_options_set_antialias(options, antialias);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    // Chinese glyph forms for Han characters whatever the process locale.
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
    return ctx;
}

PangoState& Pango() {
    static PangoState* state = [] {
        EnsureFontConfiguration();
        auto* s = new PangoState;
        s->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        s->smooth = MakeContext(s->fontMap, CAIRO_ANTIALIAS_DEFAULT, CAIRO_HINT_STYLE_NONE);
        s->mono = MakeContext(s->fontMap, CAIRO_ANTIALIAS_NONE, CAIRO_HINT_STYLE_FULL);
        s->scratchSurface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
        return s;
    }();
    return *state;
}

// ---------------------------------------------------------------- UTF-16 handling

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int Length16(const char16_t* s, int length) {
    if (s == nullptr) return 0;
    if (length >= 0) return length;
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    win::Utf16ToMultiByte(win::CP_UTF8, s.data(), s.size(), out);
    return out;
}

// UTF-8 for Pango with, for every UTF-16 unit, the byte range of the character
// it belongs to: both units of a surrogate pair map to the whole 4-byte
// character, so a range over either measures the whole glyph. Encoded here
// rather than through the code-page layer because the offsets are needed.
struct Utf8Text {
    std::string bytes;
    std::vector<int> charStart;  // per unit
    std::vector<int> charEnd;    // per unit
};

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Text EncodeUtf8(const char16_t* s, int n) {
    Utf8Text t;
    t.charStart.resize(n);
    t.charEnd.resize(n);
    for (int i = 0; i < n;) {
        int start = static_cast<int>(t.bytes.size());
        int units = 1;
        char32_t c = s[i];
        if (IsHigh(s[i]) && i + 1 < n && IsLow(s[i + 1])) {
            c = 0x10000 + ((char32_t(s[i]) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            units = 2;
        } else if (IsHigh(s[i]) || IsLow(s[i]) || c == 0) {
            // A lone surrogate shows as the replacement character; NUL would end
            // Pango's text early.
            c = c == 0 ? 0x20 : 0xFFFD;
        }
        Append(t.bytes, c);
        int end = static_cast<int>(t.bytes.size());
        for (int k = 0; k < units; ++k) {
            t.charStart[i + k] = start;
            t.charEnd[i + k] = end;
        }
        i += units;
    }
    return t;
}

// ---------------------------------------------------------------- face metrics

struct FaceMetrics {
    uint16_t emHeight = 2048;
    uint16_t ascent = 1854;
    uint16_t descent = 434;
    uint16_t lineSpacing = 2355;
};

FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// GDI's reading of a face's vertical metrics (see the top of this file).
FaceMetrics ReadFaceMetrics(const std::string& file, int index) {
    static std::map<std::pair<std::string, int>, FaceMetrics> cache;
    auto key = std::make_pair(file, index);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    FaceMetrics m;
    FT_Face face = nullptr;
    if (FreeType() != nullptr && FT_New_Face(FreeType(), file.c_str(), index, &face) == 0) {
        auto clamp = [](long v) { return static_cast<uint16_t>(std::clamp<long>(v, 0, 65535)); };
        m.emHeight = clamp(face->units_per_EM > 0 ? face->units_per_EM : 2048);
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        long hheaAscent = hhea ? hhea->Ascender : face->ascender;
        long hheaDescent = hhea ? -hhea->Descender : -face->descender;
        long lineGap = hhea ? hhea->Line_Gap : 0;
        long ascent = hheaAscent, descent = hheaDescent;
        if (os2 != nullptr && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        long external = std::max(0L, lineGap - ((ascent + descent) - (hheaAscent + hheaDescent)));
        // The Chinese faces labels name (Song, Hei, Kai, Fang Song) have cells
        // exactly one em high. The CJK faces standing in for them keep their
        // ideographic em box in the typo metrics but a much taller win box;
        // laid out on the win box, Chinese text would come out a third smaller
        // than the label was designed. So a CJK face whose typo box is its em
        // box is laid out on that box.
        const unsigned long cjkCodePages = 0x3E0000;  // code pages 932, 936, 949, 950, 1361
        if (os2 != nullptr && os2->version != 0xFFFF && (os2->ulCodePageRange1 & cjkCodePages) != 0 &&
            os2->sTypoAscender > 0 && os2->sTypoLineGap == 0 &&
            os2->sTypoAscender - os2->sTypoDescender == face->units_per_EM) {
            ascent = os2->sTypoAscender;
            descent = -os2->sTypoDescender;
            external = 0;
        }
        m.ascent = clamp(ascent);
        m.descent = clamp(descent);
        m.lineSpacing = clamp(ascent + descent + external);
        if (m.lineSpacing == 0) m.lineSpacing = m.emHeight;
        FT_Done_Face(face);
    }
    cache[key] = m;
    return m;
}

PangoWeight WeightOf(INT style) { return (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL; }
PangoStyle SlantOf(INT style) { return (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL; }

// ---------------------------------------------------------------- family resolution

// A resolved family: the name Pango is given and whether the face asked for
// really exists (directly or through a strong binding of the fonts file).
struct FamilyData {
    std::u16string name;      // what GetFamilyName reports
    std::string pangoFamily;  // UTF-8, one family (commas removed)
    bool available = false;
    mutable std::array<bool, 4> haveMetrics{};
    mutable std::array<FaceMetrics, 4> metrics{};

    const FaceMetrics& Metrics(INT style) const;
};

std::string MatchedFamily(FcPattern* match) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
        return reinterpret_cast<char*>(family);
    return {};
}

// Family names compare as fontconfig compares them: blanks and ASCII case ignored.
bool SameFamily(const std::string& a, const std::string& b) {
    auto fold = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == ' ') continue;
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return out;
    };
    return fold(a) == fold(b);
}

// Matches family through fontconfig; available when the matched font carries
// the name asked for, or the name the configuration put first in its place.
// Resolved families by name, so that fonts made per element and per draw do not
// ask fontconfig again; emptied when the configuration changes.
std::map<std::pair<std::string, bool>, std::shared_ptr<const FamilyData>>& FamilyCache() {
    static auto* cache = new std::map<std::pair<std::string, bool>, std::shared_ptr<const FamilyData>>;
    return *cache;
}

std::shared_ptr<const FamilyData> ResolveFamilyUncached(const std::string& family, bool generic);

std::shared_ptr<const FamilyData> ResolveFamily(const std::string& family, bool generic) {
    std::lock_guard lock(TextMutex());
    auto key = std::make_pair(family, generic);
    auto& cache = FamilyCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() > 4096) cache.clear();  // names come from files; keep it bounded
    auto data = ResolveFamilyUncached(family, generic);
    cache[key] = data;
    return data;
}

std::shared_ptr<const FamilyData> ResolveFamilyUncached(const std::string& family, bool generic) {
    Pango();  // fonts file first
    auto data = std::make_shared<FamilyData>();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::string bound;
    FcChar8* first = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch)
        bound = reinterpret_cast<char*>(first);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string matched;
    bool available = false;
    if (match != nullptr) {
        matched = MatchedFamily(match);
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            std::string n = reinterpret_cast<char*>(name);
            if (SameFamily(n, family) || SameFamily(n, bound)) available = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    if (generic) available = !matched.empty();
    data->available = available;
    if (available) {
        data->pangoFamily = generic ? matched : family;
        std::u16string name;
        std::string shown = generic ? matched : family;
        win::MultiByteToUtf16(win::CP_UTF8, shown.data(), shown.size(), name);
        data->name = name;
    } else {
        // The generic sans-serif family stands in, as GDI+'s font object does.
        data->pangoFamily = "sans-serif";
        FcPattern* sans = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(nullptr, sans, FcMatchPattern);
        FcDefaultSubstitute(sans);
        FcPattern* m = FcFontMatch(nullptr, sans, &result);
        std::string shown = m ? MatchedFamily(m) : std::string("sans-serif");
        if (m) FcPatternDestroy(m);
        FcPatternDestroy(sans);
        std::u16string name;
        win::MultiByteToUtf16(win::CP_UTF8, shown.data(), shown.size(), name);
        data->name = name;
    }
    std::erase(data->pangoFamily, ',');
    return data;
}

PangoFontDescription* Describe(const FamilyData& family, INT style, double pixelSize) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.pangoFamily.c_str());
    pango_font_description_set_weight(desc, WeightOf(style));
    pango_font_description_set_style(desc, SlantOf(style));
    pango_font_description_set_absolute_size(desc, pixelSize * PANGO_SCALE);
    return desc;
}

const FaceMetrics& FamilyData::Metrics(INT style) const {
    int s = style & FontStyleBoldItalic;
    std::lock_guard lock(TextMutex());
    if (!haveMetrics[s]) {
        PangoState& p = Pango();
        PangoFontDescription* desc = Describe(*this, s, kRefEm);
        PangoFont* font = pango_font_map_load_font(p.fontMap, p.smooth, desc);
        pango_font_description_free(desc);
        FaceMetrics m;
        if (font != nullptr && PANGO_IS_FC_FONT(font)) {
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
                m = ReadFaceMetrics(reinterpret_cast<char*>(file), index);
            }
        }
        if (font != nullptr) g_object_unref(font);
        metrics[s] = m;
        haveMetrics[s] = true;
    }
    return metrics[s];
}

std::shared_ptr<const FamilyData> ResolveFamily16(const WCHAR* name) {
    std::u16string n = name ? std::u16string(name) : std::u16string();
    if (n.size() > win::LF_FACESIZE) n.resize(win::LF_FACESIZE);
    return ResolveFamily(ToUtf8(n), false);
}

double ToPageUnits(REAL size, Unit unit, REAL dpi) {
    switch (unit) {
        case UnitPoint:
            return size * dpi / 72.0;
        case UnitInch:
            return size * dpi;
        case UnitDocument:
            return size * dpi / 300.0;
        case UnitMillimeter:
            return size * dpi / 25.4;
        default:
            return size;  // pixel, display and world: the page unit is the pixel
    }
}

}  // namespace

// ---------------------------------------------------------------- FontFamily

struct FontFamily::Impl {
    std::shared_ptr<const FamilyData> data;
    Status status = Ok;
};

FontFamily::FontFamily() : impl_(std::make_unique<Impl>()) {}

FontFamily::FontFamily(const WCHAR* name, const FontCollection*) : impl_(std::make_unique<Impl>()) {
    if (name == nullptr) {
        impl_->status = InvalidParameter;
        return;
    }
    impl_->data = ResolveFamily16(name);
}

FontFamily::~FontFamily() = default;

namespace {
const FontFamily* MakeGeneric(const char* name) {
    auto* family = new FontFamily();
    family->GetImpl()->data = ResolveFamily(name, true);
    return family;
}
}  // namespace

const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily* f = MakeGeneric("sans-serif");
    return f;
}
const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily* f = MakeGeneric("serif");
    return f;
}
const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily* f = MakeGeneric("monospace");
    return f;
}

FontFamily* FontFamily::Clone() const {
    auto* copy = new FontFamily();
    *copy->impl_ = *impl_;
    return copy;
}

Status FontFamily::GetFamilyName(WCHAR name[win::LF_FACESIZE], LANGID) const {
    if (name == nullptr) return InvalidParameter;
    std::u16string n = impl_->data ? impl_->data->name : std::u16string();
    size_t count = std::min<size_t>(n.size(), win::LF_FACESIZE - 1);
    std::copy_n(n.begin(), count, name);
    name[count] = 0;
    return Ok;
}

bool FontFamily::IsAvailable() const { return impl_->data && impl_->data->available; }
bool FontFamily::IsStyleAvailable(INT) const { return IsAvailable(); }

uint16_t FontFamily::GetEmHeight(INT style) const {
    return impl_->data ? impl_->data->Metrics(style).emHeight : 0;
}
uint16_t FontFamily::GetCellAscent(INT style) const {
    return impl_->data ? impl_->data->Metrics(style).ascent : 0;
}
uint16_t FontFamily::GetCellDescent(INT style) const {
    return impl_->data ? impl_->data->Metrics(style).descent : 0;
}
uint16_t FontFamily::GetLineSpacing(INT style) const {
    return impl_->data ? impl_->data->Metrics(style).lineSpacing : 0;
}
Status FontFamily::GetLastStatus() const { return impl_->status; }

// ---------------------------------------------------------------- Font

struct Font::Impl {
    std::shared_ptr<const FamilyData> family;
    REAL size = 0;
    INT style = FontStyleRegular;
    Unit unit = UnitPoint;
    Status status = Ok;

    // The em size in page units (pixels) of a graphics at dpi.
    double EmPixels(REAL dpi) const { return ToPageUnits(size, unit, dpi); }
};

namespace {
void InitFont(Font::Impl& impl, std::shared_ptr<const FamilyData> family, REAL emSize, INT style, Unit unit) {
    impl.size = emSize;
    impl.style = style;
    impl.unit = unit;
    if (!(emSize > 0) || !std::isfinite(emSize) || unit == UnitDisplay) {
        impl.status = InvalidParameter;
    }
    // An empty or missing family takes the generic sans-serif one, as GDI+ does.
    impl.family = family ? std::move(family) : FontFamily::GenericSansSerif()->GetImpl()->data;
}
}  // namespace

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) : impl_(std::make_unique<Impl>()) {
    InitFont(*impl_, family ? family->GetImpl()->data : nullptr, emSize, style, unit);
    if (family == nullptr) impl_->status = InvalidParameter;
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection*)
    : impl_(std::make_unique<Impl>()) {
    InitFont(*impl_, familyName ? ResolveFamily16(familyName) : nullptr, emSize, style, unit);
}

Font::~Font() = default;

Font* Font::Clone() const {
    auto* copy = new Font(static_cast<const WCHAR*>(nullptr), 1.0f);
    *copy->impl_ = *impl_;
    return copy;
}

Status Font::GetFamily(FontFamily* family) const {
    if (family == nullptr) return InvalidParameter;
    family->GetImpl()->data = impl_->family;
    family->GetImpl()->status = Ok;
    return Ok;
}

REAL Font::GetSize() const { return impl_->size; }
INT Font::GetStyle() const { return impl_->style; }
Unit Font::GetUnit() const { return impl_->unit; }

REAL Font::GetHeight(REAL dpi) const {
    const FaceMetrics& m = impl_->family->Metrics(impl_->style);
    return static_cast<REAL>(impl_->EmPixels(dpi) * m.lineSpacing / m.emHeight);
}

REAL Font::GetHeight(const Graphics* g) const { return GetHeight(g ? g->GetDpiY() : 96.0f); }

bool Font::IsAvailable() const { return impl_->status == Ok; }
Status Font::GetLastStatus() const { return impl_->status; }

INT GdiTextHeight(const win::LOGFONTW& lf) {
    std::u16string face = win::GetFaceName(lf);
    auto family = ResolveFamily16(face.c_str());
    INT style = (lf.lfWeight >= 700 ? FontStyleBold : 0) | (lf.lfItalic ? FontStyleItalic : 0);
    const FaceMetrics& m = family->Metrics(style);
    double cell = m.ascent + m.descent;
    if (cell <= 0) return 0;
    // Positive: the cell height; negative: the em (character) height; 0: GDI's
    // default of 16 pixels of cell.
    double scale = lf.lfHeight > 0   ? lf.lfHeight / cell
                   : lf.lfHeight < 0 ? -double(lf.lfHeight) / m.emHeight
                                     : 16.0 / cell;
    return static_cast<INT>(std::lround(m.ascent * scale) + std::lround(m.descent * scale));
}

// ---------------------------------------------------------------- StringFormat

struct StringFormat::Impl {
    INT flags = 0;
    LANGID language = 0;
    StringAlignment align = StringAlignmentNear;
    StringAlignment lineAlign = StringAlignmentNear;
    StringTrimming trimming = StringTrimmingCharacter;
    HotkeyPrefix hotkey = HotkeyPrefixNone;
    REAL firstTabOffset = 0;
    std::vector<REAL> tabStops;
    std::vector<CharacterRange> ranges;
    bool typographic = false;  // no 1/6 em padding
    Status status = Ok;
};

StringFormat::StringFormat(INT formatFlags, LANGID language) : impl_(std::make_unique<Impl>()) {
    impl_->flags = formatFlags;
    impl_->language = language;
}

StringFormat::StringFormat(const StringFormat* format) : impl_(std::make_unique<Impl>()) {
    if (format != nullptr) {
        *impl_ = *format->impl_;
    } else {
        impl_->status = InvalidParameter;
    }
}

StringFormat::~StringFormat() = default;

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat* f = new StringFormat();
    return f;
}

const StringFormat* StringFormat::GenericTypographic() {
    static const StringFormat* f = [] {
        auto* t = new StringFormat(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                   StringFormatFlagsNoClip);
        t->impl_->trimming = StringTrimmingNone;
        t->impl_->typographic = true;
        return t;
    }();
    return f;
}

StringFormat* StringFormat::Clone() const { return new StringFormat(this); }
Status StringFormat::SetFormatFlags(INT flags) {
    impl_->flags = flags;
    return Ok;
}
INT StringFormat::GetFormatFlags() const { return impl_->flags; }
Status StringFormat::SetAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return impl_->status = InvalidParameter;
    impl_->align = align;
    return Ok;
}
StringAlignment StringFormat::GetAlignment() const { return impl_->align; }
Status StringFormat::SetLineAlignment(StringAlignment align) {
    if (align < StringAlignmentNear || align > StringAlignmentFar) return impl_->status = InvalidParameter;
    impl_->lineAlign = align;
    return Ok;
}
StringAlignment StringFormat::GetLineAlignment() const { return impl_->lineAlign; }
Status StringFormat::SetTrimming(StringTrimming trimming) {
    if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) {
        return impl_->status = InvalidParameter;
    }
    impl_->trimming = trimming;
    return Ok;
}
StringTrimming StringFormat::GetTrimming() const { return impl_->trimming; }
Status StringFormat::SetHotkeyPrefix(HotkeyPrefix prefix) {
    impl_->hotkey = prefix;
    return Ok;
}
HotkeyPrefix StringFormat::GetHotkeyPrefix() const { return impl_->hotkey; }
Status StringFormat::SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops) {
    if (count < 0 || (count > 0 && tabStops == nullptr)) return impl_->status = InvalidParameter;
    impl_->firstTabOffset = firstTabOffset;
    impl_->tabStops.assign(tabStops, tabStops + count);
    return Ok;
}
Status StringFormat::SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges) {
    if (count > 32) return impl_->status = ValueOverflow;
    if (count < 0 || (count > 0 && ranges == nullptr)) return impl_->status = InvalidParameter;
    impl_->ranges.assign(ranges, ranges + count);
    return Ok;
}
INT StringFormat::GetMeasurableCharacterRangeCount() const { return static_cast<INT>(impl_->ranges.size()); }
Status StringFormat::GetLastStatus() const { return impl_->status; }

// ---------------------------------------------------------------- layout

namespace {

struct PlacedLine {
    PangoLayoutLine* line = nullptr;  // owned by the layout
    double x = 0;                     // world x of the line's start (after padding and alignment)
    double top = 0;                   // world y of the line's top
    double width = 0;                 // measured width, world units (trimmed, trailing spaces per format)
    bool trimmed = false;             // draw clipped to width
    int startByte = 0;
    int endByte = 0;  // end of the shown part
};

// One laid-out text: Pango lines placed by the GDI+ model above.
class TextLayout {
public:
    TextLayout() = default;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    ~TextLayout() {
        if (layout_ != nullptr) g_object_unref(layout_);
    }

    // rect: layout rectangle in world units; a width or height of 0 means no limit.
    void Build(PangoContext* ctx, const char16_t* s, int n, const FamilyData& family, INT style, double em,
               const RectF& rect, const StringFormat::Impl& format);

    const std::vector<PlacedLine>& Lines() const { return visible_; }
    RectF Box() const { return box_; }
    int UnitsFitted() const { return unitsFitted_; }
    double Scale() const { return scale_; }
    double Ascent() const { return ascent_; }
    double LineHeight() const { return lineHeight_; }
    const Utf8Text& Text() const { return text_; }
    bool Clips() const { return clip_; }
    const RectF& Rect() const { return rect_; }
    PangoLayout* Native() const { return layout_; }

    // World rectangles of the characters in the byte range [start, end).
    void RangeRects(int start, int end, std::vector<RectF>& out) const;

private:
    double LineWidth(PangoLayoutLine* line, bool trailingSpaces) const;
    double RangeWidth(PangoLayoutLine* line, int start, int end) const;

    PangoLayout* layout_ = nullptr;
    Utf8Text text_;
    std::vector<PlacedLine> visible_;
    RectF box_;
    RectF rect_;
    int unitsFitted_ = 0;
    double scale_ = 1;
    double ascent_ = 0;
    double lineHeight_ = 0;
    bool clip_ = false;
};

double TextLayout::RangeWidth(PangoLayoutLine* line, int start, int end) const {
    if (end <= start) return 0;
    int n = 0;
    int* ranges = nullptr;
    pango_layout_line_get_x_ranges(line, start, end, &ranges, &n);
    double left = 0, right = 0;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || ranges[2 * i] < left) left = ranges[2 * i];
        if (i == 0 || ranges[2 * i + 1] > right) right = ranges[2 * i + 1];
    }
    g_free(ranges);
    return std::max(0.0, (right - left) / PANGO_SCALE) * scale_;
}

double TextLayout::LineWidth(PangoLayoutLine* line, bool trailingSpaces) const {
    int start = line->start_index;
    int end = line->start_index + line->length;
    if (!trailingSpaces) {
        const std::string& b = text_.bytes;
        while (end > start && (b[end - 1] == ' ' || b[end - 1] == '\t')) --end;
    }
    return RangeWidth(line, start, end);
}

void TextLayout::Build(PangoContext* ctx, const char16_t* s, int n, const FamilyData& family, INT style,
                       double em, const RectF& layoutRect, const StringFormat::Impl& format) {
    // Not-a-number or infinite sides mean no limit, as does a side of 0.
    auto finite = [](REAL v) { return std::isfinite(v) ? v : 0.0f; };
    rect_ = RectF(finite(layoutRect.X), finite(layoutRect.Y), finite(layoutRect.Width),
                  finite(layoutRect.Height));
    const RectF& rect = rect_;
    text_ = EncodeUtf8(s, n);
    scale_ = em / kRefEm;
    const FaceMetrics& m = family.Metrics(style);
    lineHeight_ = em * m.lineSpacing / m.emHeight;
    ascent_ = em * m.ascent / m.emHeight;
    const double pad = format.typographic ? 0.0 : em / 6.0;
    const bool limitW = rect.Width > 0;
    const bool limitH = rect.Height > 0;
    const bool noWrap = (format.flags & StringFormatFlagsNoWrap) != 0;
    const bool trailing = (format.flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
    clip_ = (limitW || limitH) && !(format.flags & StringFormatFlagsNoClip);

    layout_ = pango_layout_new(ctx);
    PangoFontDescription* desc = Describe(family, style, kRefEm);
    pango_layout_set_font_description(layout_, desc);
    pango_font_description_free(desc);
    PangoAttrList* attrs = pango_attr_list_new();
    if (style & FontStyleUnderline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (style & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (format.flags & StringFormatFlagsNoFontFallback)
        pango_attr_list_insert(attrs, pango_attr_fallback_new(FALSE));
    // Glyphs advance by their own widths, without kerning or ligatures, so line
    // widths and character positions come out as the labels were laid out.
    pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    pango_layout_set_attributes(layout_, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(layout_, text_.bytes.data(), static_cast<int>(text_.bytes.size()));

    const double avail = limitW ? std::max(0.0, rect.Width - 2 * pad) : 0.0;
    const bool ellipsis = format.trimming == StringTrimmingEllipsisCharacter ||
                          format.trimming == StringTrimmingEllipsisWord ||
                          format.trimming == StringTrimmingEllipsisPath;
    if (limitW && (!noWrap || ellipsis)) {
        double w = std::clamp(avail / scale_ * PANGO_SCALE, 1.0, 2.0e9);
        pango_layout_set_width(layout_, static_cast<int>(w));
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        if (noWrap) {
            // One line per paragraph, cut with an ellipsis where it overflows.
            pango_layout_set_ellipsize(layout_, format.trimming == StringTrimmingEllipsisPath
                                                    ? PANGO_ELLIPSIZE_MIDDLE
                                                    : PANGO_ELLIPSIZE_END);
        }
    }

    std::vector<PlacedLine> all;
    if (n > 0) {
        for (GSList* l = pango_layout_get_lines_readonly(layout_); l != nullptr; l = l->next) {
            auto* line = static_cast<PangoLayoutLine*>(l->data);
            PlacedLine p;
            p.line = line;
            p.startByte = line->start_index;
            p.endByte = line->start_index + line->length;
            p.width = LineWidth(line, trailing);
            all.push_back(p);
        }
    }

    // Character and word trimming of lines that overflow under NoWrap: only the
    // characters (or words) that fit whole are shown.
    if (limitW && noWrap && !ellipsis && format.trimming != StringTrimmingNone) {
        PangoLogAttr* logAttrs = nullptr;
        int attrCount = 0;
        pango_layout_get_log_attrs(layout_, &logAttrs, &attrCount);
        for (PlacedLine& p : all) {
            if (p.width <= avail + 1e-6) continue;
            // Walk character boundaries from the line start keeping the last that
            // fits; word trimming falls back to characters when no word fits.
            int bestChar = p.startByte, bestWord = p.startByte;
            double bestCharWidth = 0, bestWordWidth = 0;
            const char* base = text_.bytes.c_str();
            for (const char* q = base + p.startByte; q < base + p.endByte;) {
                const char* next = g_utf8_next_char(q);
                int end = static_cast<int>(next - base);
                int charIndex = static_cast<int>(g_utf8_pointer_to_offset(base, next));
                bool cursor =
                    charIndex >= attrCount || logAttrs[charIndex].is_cursor_position || end == p.endByte;
                bool word = end == p.endByte ||
                            (charIndex < attrCount &&
                             (logAttrs[charIndex].is_word_end || logAttrs[charIndex].is_line_break));
                q = next;
                if (!cursor) continue;
                int count = 0;
                int* ranges = nullptr;
                pango_layout_line_get_x_ranges(p.line, p.startByte, end, &ranges, &count);
                double right = 0;
                for (int i = 0; i < count; ++i) right = std::max(right, double(ranges[2 * i + 1]));
                g_free(ranges);
                double w = right / PANGO_SCALE * scale_;
                if (w > avail + 1e-6) break;
                bestChar = end;
                bestCharWidth = w;
                if (word) {
                    bestWord = end;
                    bestWordWidth = w;
                }
            }
            int best = bestChar;
            double bestWidth = bestCharWidth;
            if (format.trimming == StringTrimmingWord && bestWord > p.startByte) {
                best = bestWord;
                bestWidth = bestWordWidth;
            }
            p.endByte = best;
            p.width = bestWidth;
            p.trimmed = true;
            if (!trailing) {
                // The cut often falls after a space, which is not measured.
                const std::string& b = text_.bytes;
                int end = best;
                while (end > p.startByte && (b[end - 1] == ' ' || b[end - 1] == '\t')) --end;
                if (end != best) p.width = RangeWidth(p.line, p.startByte, end);
            }
        }
        g_free(logAttrs);
    }

    // Vertical placement and visibility.
    const double total = lineHeight_ * static_cast<double>(all.size());
    double top = rect.Y;
    if (format.lineAlign == StringAlignmentCenter)
        top = limitH ? rect.Y + (rect.Height - total) / 2 : rect.Y - total / 2;
    if (format.lineAlign == StringAlignmentFar) top = limitH ? rect.Y + rect.Height - total : rect.Y - total;
    const bool lineLimit = (format.flags & StringFormatFlagsLineLimit) != 0;
    const double bottomLimit = rect.Y + rect.Height;
    for (size_t i = 0; i < all.size(); ++i) {
        PlacedLine& p = all[i];
        p.top = top + lineHeight_ * static_cast<double>(i);
        if (limitH) {
            const double eps = 1e-4 * lineHeight_;
            bool shown = lineLimit ? (p.top >= rect.Y - eps && p.top + lineHeight_ <= bottomLimit + eps)
                                   : (p.top < bottomLimit && p.top + lineHeight_ > rect.Y);
            if (!shown) continue;
        }
        double x;
        switch (format.align) {
            case StringAlignmentCenter:
                x = limitW ? rect.X + pad + (avail - p.width) / 2 : rect.X - p.width / 2;
                break;
            case StringAlignmentFar:
                x = limitW ? rect.X + rect.Width - pad - p.width : rect.X - pad - p.width;
                break;
            default:
                x = limitW ? rect.X + pad : rect.X + pad;
                break;
        }
        p.x = x;
        visible_.push_back(p);
    }

    // Units fitted: every unit up to the end of the last shown line (its line
    // break included), or up to the trim point.
    if (!visible_.empty()) {
        const PlacedLine& last = visible_.back();
        int endByte = last.trimmed ? last.endByte : last.startByte + last.line->length;
        if (!last.trimmed) {
            // Count the paragraph separator that ends the line, if any.
            const std::string& b = text_.bytes;
            if (endByte < static_cast<int>(b.size()) && b[endByte] == '\r') ++endByte;
            if (endByte < static_cast<int>(b.size()) && b[endByte] == '\n') ++endByte;
        }
        int units = 0;
        while (units < n && text_.charStart[units] < endByte) ++units;
        unitsFitted_ = units;
    }

    // Bounding box.
    if (visible_.empty()) {
        box_ = RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), 0, 0);
        return;
    }
    double left = 1e300, right = -1e300;
    for (const PlacedLine& p : visible_) {
        left = std::min(left, p.x - pad);
        right = std::max(right, p.x + p.width + pad);
    }
    double boxTop = visible_.front().top;
    double boxBottom = visible_.back().top + lineHeight_;
    if (limitH) {
        boxTop = std::max(boxTop, static_cast<double>(rect.Y));
        boxBottom = std::min(boxBottom, static_cast<double>(rect.Y + rect.Height));
    }
    box_ = RectF(static_cast<REAL>(left), static_cast<REAL>(boxTop), static_cast<REAL>(right - left),
                 static_cast<REAL>(std::max(0.0, boxBottom - boxTop)));
}

void TextLayout::RangeRects(int start, int end, std::vector<RectF>& out) const {
    for (const PlacedLine& p : visible_) {
        int s = std::max(start, p.startByte);
        int e = std::min(end, p.endByte);
        if (s >= e) continue;
        int n = 0;
        int* ranges = nullptr;
        pango_layout_line_get_x_ranges(p.line, s, e, &ranges, &n);
        for (int i = 0; i < n; ++i) {
            double x0 = ranges[2 * i] / double(PANGO_SCALE) * scale_;
            double x1 = ranges[2 * i + 1] / double(PANGO_SCALE) * scale_;
            if (x1 <= x0) continue;
            out.emplace_back(static_cast<REAL>(p.x + x0), static_cast<REAL>(p.top),
                             static_cast<REAL>(x1 - x0), static_cast<REAL>(lineHeight_));
        }
        g_free(ranges);
    }
}

const StringFormat::Impl& FormatOf(const StringFormat* format) {
    return *(format ? format : StringFormat::GenericDefault())->GetImpl();
}

// Pango with its line start at the origin, scaled from the reference size.
void MoveToLine(cairo_t* cr, const TextLayout& layout, const PlacedLine& p) {
    cairo_translate(cr, p.x, p.top + layout.Ascent());
    cairo_scale(cr, layout.Scale(), layout.Scale());
    cairo_move_to(cr, 0, 0);
}

// Drawing clip of a trimmed line: its shown width, with room above and below
// for accents and descenders.
void ClipTrimmed(cairo_t* cr, const TextLayout& layout, const PlacedLine& p) {
    cairo_rectangle(cr, p.x, p.top - layout.LineHeight(), p.width, 3 * layout.LineHeight());
    cairo_clip(cr);
}

bool ValidText(const WCHAR* string, INT length) { return string != nullptr || length == 0; }

// The glyph outlines of a line at the reference size (where cairo's
// fixed-point coordinates have room and precision whatever the em size), its
// start at the origin. Null when cairo fails.
cairo_path_t* ReferenceLinePath(PangoLayoutLine* line) {
    cairo_t* cr = cairo_create(Pango().scratchSurface);
    cairo_move_to(cr, 0, 0);
    pango_cairo_layout_line_path(cr, line);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_destroy(cr);
    if (path == nullptr || path->status != CAIRO_STATUS_SUCCESS) {
        if (path != nullptr) cairo_path_destroy(path);
        return nullptr;
    }
    return path;
}

// Reference outlines moved to world units: x = dx + x * s (the one formula
// both ways to a line's outlines use, so that they agree to the bit).
void MapOutline(cairo_path_data_t* data, int count, double s, double dx, double dy) {
    for (int i = 0; i < count; i += data[i].header.length) {
        for (int k = 1; k < data[i].header.length; ++k) {
            cairo_path_data_t& point = data[i + k];
            point.point.x = dx + point.point.x * s;
            point.point.y = dy + point.point.y * s;
        }
    }
}

// The glyph outlines of a line mapped to world units. Null when cairo fails.
cairo_path_t* LineOutline(const TextLayout& layout, const PlacedLine& p) {
    cairo_path_t* path = nullptr;
    if (p.trimmed) {
        // Only the shown characters: the shown part laid out on its own.
        PangoLayout* part = pango_layout_copy(layout.Native());
        pango_layout_set_width(part, -1);
        pango_layout_set_ellipsize(part, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_text(part, layout.Text().bytes.data() + p.startByte, p.endByte - p.startByte);
        path = ReferenceLinePath(pango_layout_get_line_readonly(part, 0));
        g_object_unref(part);
    } else {
        path = ReferenceLinePath(p.line);
    }
    if (path != nullptr) MapOutline(path->data, path->num_data, layout.Scale(), p.x, p.top + layout.Ascent());
    return path;
}

// ---------------------------------------------------------------- outlines from glyphs

// One-line texts of printable ASCII (serial numbers, barcode texts) are put
// together from outlines kept per character instead of being laid out and
// outlined through Pango each time: a run of serial numbers has few distinct
// characters but a new text on every label. The result is the same to the
// bit. Lines are laid out without kerning or ligatures, so each character is
// one glyph placed at the sum of the advances before it, in Pango units; the
// renderer turns that into a double, and cairo appends the glyph's outline
// (kept in 24.8 fixed point) moved by that position rounded to fixed point,
// which is what Assemble below does.
class GlyphOutlines {
public:
    static constexpr char16_t kFirst = 0x20, kLast = 0x7E;

    static bool Covers(const char16_t* s, int n) {
        for (int i = 0; i < n; ++i)
            if (s[i] < kFirst || s[i] > kLast) return false;
        return n > 0;
    }

    // Where reference outlines go in world units: x = dx + x * scale.
    struct Placement {
        double scale = 0, dx = 0, dy = 0;
        bool operator==(const Placement&) const = default;
    };

    // The line's outlines appended to out as AppendCairoPath appends the
    // assembled line, from outlines kept per character and place in the line
    // (a run of serial numbers puts the same characters at the same places),
    // with their extent added to *extents; false, with nothing added, when a
    // character cannot be put together so.
    bool Place(const std::shared_ptr<const FamilyData>& family, INT style, const char16_t* s, int n,
               const Placement& at, GraphicsPath& out, internal::Extents* extents, bool& any) {
        Face& face = FaceFor(family, style);
        bool latin = false;
        for (int i = 0; i < n && !latin; ++i) latin = IsLetter(s[i]);
        // Placed outlines are bounded over all faces together (a label file
        // may name many).
        if (placedCount_ > kMaxPlaced) {
            for (auto& f : faces_) f->placed.clear();
            placedCount_ = 0;
        }
        if (!(face.placement == at)) {
            placedCount_ -= face.placed.size();
            face.placed.clear();
            face.placement = at;
        }
        thread_local std::vector<const PlacedGlyph*> glyphs;
        glyphs.clear();
        size_t total = 0;
        int64_t x = 0;  // Pango units
        for (int i = 0; i < n; ++i) {
            const Glyph& g = GlyphFor(face, *family, style, s[i], latin);
            if (!g.usable) return false;
            const bool afterLetter = latin && !IsLetter(s[i]);
            auto [it, added] = face.placed.try_emplace(x * 256 + (afterLetter ? 128 : 0) + (s[i] - kFirst));
            PlacedGlyph& placed = it->second;
            placedCount_ += added;
            if (added && !g.ops.empty()) {
                std::vector<cairo_path_data_t> ops = g.ops;
                Shift(ops.data(), ops.size(), FixedPosition(x));
                MapOutline(ops.data(), static_cast<int>(ops.size()), at.scale, at.dx, at.dy);
                GraphicsPath alone;
                cairo_path_t path{CAIRO_STATUS_SUCCESS, ops.data(), static_cast<int>(ops.size())};
                alone.AppendCairoPath(&path);
                placed.points = alone.Points();
                placed.types = alone.Types();
                if (!placed.points.empty())
                    placed.extents =
                        internal::ExtentsOf(placed.points.data(), placed.types.data(), placed.points.size());
            }
            glyphs.push_back(&placed);
            total += placed.points.size();
            x += g.advance;
        }
        if (!out.AppendFigures(nullptr, nullptr, 0) || out.GetPointCount() + total > (16u << 20))
            return false;
        any = false;
        for (const PlacedGlyph* g : glyphs) {
            if (g->points.empty()) continue;
            out.AppendFigures(g->points.data(), g->types.data(), g->points.size());
            if (extents) {
                if (any)
                    extents->Add(g->extents);
                else
                    *extents = g->extents;
            }
            any = true;
        }
        return true;
    }

    void Clear() {
        faces_.clear();
        placedCount_ = 0;
    }

private:
    struct PlacedGlyph {
        std::vector<PointF> points;
        std::vector<BYTE> types;
        internal::Extents extents{};
    };
    struct Glyph {
        bool known = false, usable = false;
        int advance = 0;                     // Pango units
        std::vector<cairo_path_data_t> ops;  // reference outline at the origin; none for a blank
    };
    struct Face {
        std::shared_ptr<const FamilyData> family;  // held, so the key stays unique
        INT style = 0;
        std::array<std::array<Glyph, kLast - kFirst + 1>, 2> glyphs;  // [after a letter][character]
        Placement placement;                                          // of the glyphs placed
        std::unordered_map<int64_t, PlacedGlyph> placed;              // by place in the line and character
    };

    Face& FaceFor(const std::shared_ptr<const FamilyData>& family, INT style) {
        for (auto& f : faces_)
            if (f->family == family && f->style == style) return *f;
        // Families come from label files: keep the set bounded.
        if (faces_.size() >= 64) Clear();
        auto f = std::make_unique<Face>();
        f->family = family;
        f->style = style;
        faces_.push_back(std::move(f));
        return *faces_.back();
    }

    static bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

    // cairo's rounding of a glyph position to fixed point: to nearest, ties
    // to even.
    static double FixedPosition(int64_t pangoUnits) {
        return std::nearbyint(static_cast<double>(pangoUnits) / 4.0) / 256.0;
    }

    static void Shift(cairo_path_data_t* data, size_t count, double dx) {
        for (size_t k = 0; k < count; k += data[k].header.length)
            for (int j = 1; j < data[k].header.length; ++j) data[k + j].point.x += dx;
    }

    // c laid out alone, or among letters after an "A" whose outline is then
    // taken off again.
    const Glyph& GlyphFor(Face& face, const FamilyData& family, INT style, char16_t c, bool latin) {
        const bool afterLetter = latin && !IsLetter(c);
        Glyph& g = face.glyphs[afterLetter][c - kFirst];
        if (g.known) return g;
        g.known = true;
        const Glyph* lead = afterLetter ? &GlyphFor(face, family, style, u'A', false) : nullptr;
        if (lead && !lead->usable) return g;
        const char16_t text[2] = {u'A', c};
        const int count = afterLetter ? 2 : 1;
        TextLayout layout;
        const StringFormat::Impl& format = *StringFormat::GenericTypographic()->GetImpl();
        layout.Build(Pango().smooth, afterLetter ? text : &c, count, family, style, kRefEm, RectF(0, 0, 0, 0),
                     format);
        if (layout.Lines().size() != 1) return g;
        PangoLayoutLine* line = layout.Lines()[0].line;
        if (line->runs == nullptr || line->runs->next != nullptr) return g;
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        if (run->glyphs->num_glyphs != count) return g;
        for (int i = 0; i < count; ++i) {
            const PangoGlyphInfo& info = run->glyphs->glyphs[i];
            if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || info.geometry.x_offset != 0 ||
                info.geometry.y_offset != 0)
                return g;
        }
        if (lead && run->glyphs->glyphs[0].geometry.width != lead->advance) return g;
        cairo_path_t* path = ReferenceLinePath(line);
        if (path == nullptr) return g;
        std::vector<cairo_path_data_t> ops(path->data, path->data + path->num_data);
        cairo_path_destroy(path);
        if (lead && !lead->ops.empty()) {
            // The "A" comes first, as it is alone, up to the move-to cairo
            // writes after its last close-path: that one carries the start of
            // c's outline instead and stays.
            size_t n = lead->ops.size();
            if (n >= 2 && lead->ops[n - 2].header.type == CAIRO_PATH_MOVE_TO) n -= 2;
            if (ops.size() < n) return g;
            for (size_t k = 0; k < n; k += lead->ops[k].header.length) {
                if (ops[k].header.type != lead->ops[k].header.type ||
                    ops[k].header.length != lead->ops[k].header.length)
                    return g;
                for (int j = 1; j < ops[k].header.length; ++j)
                    if (ops[k + j].point.x != lead->ops[k + j].point.x ||
                        ops[k + j].point.y != lead->ops[k + j].point.y)
                        return g;
            }
            ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(n));
            Shift(ops.data(), ops.size(), -FixedPosition(lead->advance));
        }
        // A blank glyph leaves a move-to alone (the starting one, or the one
        // after the "A"): it adds nothing.
        const bool blank = ops.empty() || (ops.size() == 2 && ops[0].header.type == CAIRO_PATH_MOVE_TO);
        if (!blank) g.ops = std::move(ops);
        g.advance = run->glyphs->glyphs[count - 1].geometry.width;
        g.usable = true;
        return g;
    }

    std::vector<std::unique_ptr<Face>> faces_;
    static constexpr size_t kMaxPlaced = 8192;  // about 4 MB of glyph points
    size_t placedCount_ = 0;
};

GlyphOutlines& Outlines() {
    static GlyphOutlines outlines;  // under TextMutex
    return outlines;
}

// Above this many device pixels per em glyphs are filled as outlines: FreeType
// renders no glyph beyond 65535 pixels, and a failed glyph would leave the
// graphics' cairo context in a lasting error state.
constexpr double kMaxGlyphPixels = 4096;
// Beyond this the outlines leave cairo's coordinate range: nothing is drawn.
constexpr double kMaxDrawPixels = 1 << 20;

}  // namespace

// ---------------------------------------------------------------- Graphics text calls

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (!ValidText(string, length) || font == nullptr || boundingBox == nullptr) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    std::lock_guard lock(TextMutex());
    const Font::Impl& f = *font->GetImpl();
    TextLayout layout;
    layout.Build(Pango().smooth, string, Length16(string, length), *f.family, f.style, f.EmPixels(GetDpiY()),
                 layoutRect, FormatOf(format));
    *boundingBox = layout.Box();
    if (codepointsFitted) *codepointsFitted = layout.UnitsFitted();
    if (linesFilled) *linesFilled = static_cast<INT>(layout.Lines().size());
    SetStatus(Ok);
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutRectSize,
                               const StringFormat* format, SizeF* size, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (size == nullptr) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    RectF box;
    Status s = MeasureString(string, length, font, RectF(0, 0, layoutRectSize.Width, layoutRectSize.Height),
                             format, &box, codepointsFitted, linesFilled);
    if (s == Ok) *size = SizeF(box.Width, box.Height);
    return s;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

Status Graphics::MeasureCharacterRanges(const WCHAR* string, INT length, const Font* font,
                                        const RectF& layoutRect, const StringFormat* format, INT regionCount,
                                        Region* regions) const {
    const StringFormat::Impl& fmt = FormatOf(format);
    const int n = Length16(string, length);
    if (!ValidText(string, length) || font == nullptr || regions == nullptr ||
        regionCount != static_cast<INT>(fmt.ranges.size())) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    for (const CharacterRange& r : fmt.ranges) {
        if (r.First < 0 || r.Length < 0 || int64_t(r.First) + r.Length > n) {
            SetStatus(InvalidParameter);
            return InvalidParameter;
        }
    }
    std::lock_guard lock(TextMutex());
    const Font::Impl& f = *font->GetImpl();
    TextLayout layout;
    layout.Build(Pango().smooth, string, n, *f.family, f.style, f.EmPixels(GetDpiY()), layoutRect, fmt);
    const Utf8Text& text = layout.Text();
    for (INT i = 0; i < regionCount; ++i) {
        const CharacterRange& r = fmt.ranges[i];
        regions[i].MakeEmpty();
        if (r.Length == 0) continue;
        std::vector<RectF> rects;
        layout.RangeRects(text.charStart[r.First], text.charEnd[r.First + r.Length - 1], rects);
        for (const RectF& rect : rects) regions[i].Union(rect);
    }
    SetStatus(Ok);
    return Ok;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
    if (!ValidText(string, length) || font == nullptr || brush == nullptr) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    const int n = Length16(string, length);
    if (n == 0) {
        SetStatus(Ok);
        return Ok;
    }
    std::lock_guard lock(TextMutex());
    cairo_t* cr = NativeContext();
    if (cr == nullptr) {
        SetStatus(WrongState);
        return WrongState;
    }
    const bool mono = GetTextRenderingHint() == TextRenderingHintSingleBitPerPixel ||
                      GetTextRenderingHint() == TextRenderingHintSingleBitPerPixelGridFit;
    const Font::Impl& f = *font->GetImpl();
    TextLayout layout;
    layout.Build(mono ? Pango().mono : Pango().smooth, string, n, *f.family, f.style, f.EmPixels(GetDpiY()),
                 layoutRect, FormatOf(format));
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const double deviceEm = f.EmPixels(GetDpiY()) * std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    if (!(deviceEm <= kMaxDrawPixels)) {
        SetStatus(ValueOverflow);
        return ValueOverflow;
    }
    const bool outlines = deviceEm > kMaxGlyphPixels;
    cairo_save(cr);
    if (layout.Clips()) {
        // The limited sides of the layout rectangle; the others stay as clipped now.
        const RectF& r = layout.Rect();
        double cx0, cy0, cx1, cy1;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        double x0 = r.Width > 0 ? r.X : cx0, x1 = r.Width > 0 ? r.X + r.Width : cx1;
        double y0 = r.Height > 0 ? r.Y : cy0, y1 = r.Height > 0 ? r.Y + r.Height : cy1;
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
    }
    brush->ApplyTo(cr);
    if (mono) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const PlacedLine& p : layout.Lines()) {
        cairo_save(cr);
        if (p.trimmed) ClipTrimmed(cr, layout, p);
        if (outlines) {
            if (cairo_path_t* path = LineOutline(layout, p)) {
                cairo_new_path(cr);
                cairo_append_path(cr, path);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
                cairo_path_destroy(path);
            }
        } else {
            MoveToLine(cr, layout, p);
            pango_cairo_show_layout_line(cr, p.line);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
    if (TargetImage() != nullptr) TargetImage()->MarkDirty();
    Status s = cairo_status(cr) == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
    SetStatus(s);
    return s;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

// ---------------------------------------------------------------- GraphicsPath::AddString

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const RectF& layoutRect, const StringFormat* format) {
    return AddStringAt(string, length, family, style, emSize, layoutRect, format, nullptr, nullptr);
}

Status GraphicsPath::AddStringAt(const WCHAR* string, INT length, const FontFamily* family, INT style,
                                 REAL emSize, const RectF& layoutRect, const StringFormat* format,
                                 internal::Extents* extents, bool* placed) {
    if (!ValidText(string, length) || family == nullptr || !(emSize > 0) || !std::isfinite(emSize)) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    const int n = Length16(string, length);
    if (n == 0) {
        SetStatus(Ok);
        return Ok;
    }
    std::lock_guard lock(TextMutex());
    auto data =
        family->GetImpl()->data ? family->GetImpl()->data : FontFamily::GenericSansSerif()->GetImpl()->data;
    const StringFormat::Impl& f = FormatOf(format);
    // One line at a point, near-aligned: the outlines kept per character do.
    if (f.align == StringAlignmentNear && f.lineAlign == StringAlignmentNear && layoutRect.Width == 0 &&
        layoutRect.Height == 0 && std::isfinite(layoutRect.X) && std::isfinite(layoutRect.Y) &&
        !(f.flags & StringFormatFlagsNoFontFallback) &&
        !(style & (FontStyleUnderline | FontStyleStrikeout)) && GlyphOutlines::Covers(string, n)) {
        // TextLayout::Build's placement of a first line at a point.
        const FaceMetrics& m = data->Metrics(style);
        const double em = emSize;
        const double pad = f.typographic ? 0.0 : em / 6.0;
        const double top = layoutRect.Y;
        const GlyphOutlines::Placement at{em / kRefEm, layoutRect.X + pad, top + em * m.ascent / m.emHeight};
        bool any = false;
        if (Outlines().Place(data, style, string, n, at, *this, extents, any)) {
            if (placed) *placed = true;
            SetStatus(Ok);
            return Ok;
        }
    }
    TextLayout layout;
    layout.Build(Pango().smooth, string, n, *data, style, emSize, layoutRect, f);
    Status s = Ok;
    for (const PlacedLine& p : layout.Lines()) {
        cairo_path_t* path = LineOutline(layout, p);
        if (path == nullptr) {
            s = OutOfMemory;
            break;
        }
        s = AppendCairoPath(path);
        cairo_path_destroy(path);
        if (s != Ok) break;
    }
    SetStatus(s);
    return s;
}

Status GraphicsPath::AddStringBounded(const WCHAR* string, INT length, const FontFamily* family, INT style,
                                      REAL emSize, const PointF& origin, const StringFormat* format,
                                      RectF* added) {
    if (added == nullptr) {
        SetStatus(InvalidParameter);
        return InvalidParameter;
    }
    const size_t before = points_.size();
    internal::Extents extents{0, 0, 0, 0};
    bool placed = false;
    Status s = AddStringAt(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format,
                           &extents, &placed);
    if (s != Ok) return s;
    if (!placed && points_.size() > before)
        extents =
            internal::ExtentsOf(points_.data() + before, types_.data() + before, points_.size() - before);
    *added = points_.size() > before ? internal::BoundsOf(extents) : RectF();
    return Ok;
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const PointF& origin, const StringFormat* format) {
    return AddString(string, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const Point& origin, const StringFormat* format) {
    return AddString(string, length, family, style, emSize, RectF(float(origin.X), float(origin.Y), 0, 0),
                     format);
}

Status GraphicsPath::AddString(const WCHAR* string, INT length, const FontFamily* family, INT style,
                               REAL emSize, const Rect& layoutRect, const StringFormat* format) {
    return AddString(string, length, family, style, emSize, RectF(layoutRect), format);
}

// ---------------------------------------------------------------- start-up

Status LoadFontConfiguration(const std::string& fontsConf) {
    std::lock_guard lock(TextMutex());
    if (fontsConf.empty()) {
        EnsureFontConfiguration();
        return Ok;
    }
    Status s = LoadFontsConf(fontsConf);
    // Fonts already loaded were matched under the old configuration.
    if (s == Ok) {
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(Pango().fontMap));
        FamilyCache().clear();
        Outlines().Clear();
    }
    return s;
}

}  // namespace Gdiplus
