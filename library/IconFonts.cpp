/*
 * Loads icon fonts from the .ttf files in a folder with FreeType, groups their faces into families
 * by name-table family name, and turns the glyphs of a fixed code point range into graphics paths
 * scaled to thumbnail size. IconFontCollection owns the FreeType library through its Impl; the
 * faces are held in families and freed before the library. LoadFolder must run before FamilyName
 * and Glyphs return anything. Glyphs decomposes each outline through OutlineSink into
 * drawing-layer points, and MakeGlyphThumbnail fills such a path in black on a white bitmap.
 */
#include "library/IconFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>

#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"
#include "library/UserImages.h"
#include "platform/gdiplus/GdiPlus.h"

namespace tarnok::library {

namespace {

// The em size the outlines are taken at before they are scaled to the
// thumbnail (only the proportions survive that scaling).
constexpr double kEmSize = 100.0;

// Lets unique_ptr free a face with FT_Done_Face when its FacePtr goes away.
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// Reads big-endian 16-bit units, so bytes 0x00 0x41 give u'A'; an odd trailing byte is dropped,
// and surrogate pairs pass through as two units.
std::u16string FromUtf16BigEndian(const FT_Byte* bytes, FT_UInt length) {
    std::u16string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2)
        out.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    return out;
}

// The family name of the face's name table, as a font list shows it without
// a language of its own: the US English Windows name, else any Windows name,
// else the Unicode platform's, else the Macintosh Roman one (ASCII only),
// else FreeType's own reading.
std::u16string FamilyNameOf(FT_Face face) {
    std::u16string best;
    // Lower rank is better; 99 means no usable entry has been seen yet.
    int bestRank = 99;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_FONT_FAMILY ||
            name.string_len == 0)
            continue;
        int rank = 99;
        std::u16string text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_SYMBOL_CS ||
             name.encoding_id == TT_MS_ID_UCS_4)) {
            rank = name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
            text = FromUtf16BigEndian(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
            rank = 2;
            text = FromUtf16BigEndian(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
            rank = 3;
            for (FT_UInt k = 0; k < name.string_len; ++k)
                text.push_back(name.string[k] < 0x80 ? static_cast<char16_t>(name.string[k]) : u'?');
        }
        while (!text.empty() && text.back() == 0) text.pop_back();
        // Only a strictly better rank replaces the choice, so among equal ranks the first table
        // entry wins, and a text left empty after trailing zero units are stripped never wins.
        if (rank < bestRank && !text.empty()) {
            best = std::move(text);
            bestRank = rank;
        }
    }
    // FreeType's family name is used only when no name-table entry gave any text.
    if (best.empty() && face->family_name) best = Utf8StringToWide(face->family_name);
    return best;
}

bool IsRegular(FT_Face face) {
    // A face counts as regular when neither the bold nor the italic style flag is set.
    return (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0;
}

// Collects a FreeType outline as drawing-layer points: y turned downwards,
// font units scaled to the em size, quadratic pieces raised to cubic ones,
// every contour closed.
struct OutlineSink {
    double scale;
    std::vector<Gdiplus::PointF> points;
    std::vector<Gdiplus::BYTE> types;
    Gdiplus::PointF current{};

    // y is negated because font outlines grow upwards while the drawing layer grows downwards;
    // scale turns font units into em-size units.
    Gdiplus::PointF At(const FT_Vector* v) const {
        return {static_cast<Gdiplus::REAL>(v->x * scale), static_cast<Gdiplus::REAL>(-v->y * scale)};
    }
    // Marks the last stored point as closing its subpath; with no points yet it does nothing.
    void CloseFigure() {
        if (!types.empty()) types.back() |= Gdiplus::PathPointTypeCloseSubpath;
    }
    void Add(const Gdiplus::PointF& p, Gdiplus::BYTE type) {
        points.push_back(p);
        types.push_back(type);
        current = p;
    }

    // A new contour first closes the previous one, then starts a figure at its target point.
    static int MoveTo(const FT_Vector* to, void* user) {
        auto* s = static_cast<OutlineSink*>(user);
        s->CloseFigure();
        s->Add(s->At(to), Gdiplus::PathPointTypeStart);
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        auto* s = static_cast<OutlineSink*>(user);
        s->Add(s->At(to), Gdiplus::PathPointTypeLine);
        return 0;
    }
    // Turns a quadratic piece into the same curve in cubic form: each cubic control lies two
    // thirds of the way from an end point toward the quadratic control, so from (0,0) with control
    // (3,0) to (3,3) the controls are (2,0) and (3,1).
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* s = static_cast<OutlineSink*>(user);
        const Gdiplus::PointF p0 = s->current, c = s->At(control), p3 = s->At(to);
        const Gdiplus::PointF c1{p0.X + (c.X - p0.X) * 2 / 3, p0.Y + (c.Y - p0.Y) * 2 / 3};
        const Gdiplus::PointF c2{p3.X + (c.X - p3.X) * 2 / 3, p3.Y + (c.Y - p3.Y) * 2 / 3};
        s->Add(c1, Gdiplus::PathPointTypeBezier);
        s->Add(c2, Gdiplus::PathPointTypeBezier);
        s->Add(p3, Gdiplus::PathPointTypeBezier);
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* s = static_cast<OutlineSink*>(user);
        s->Add(s->At(c1), Gdiplus::PathPointTypeBezier);
        s->Add(s->At(c2), Gdiplus::PathPointTypeBezier);
        s->Add(s->At(to), Gdiplus::PathPointTypeBezier);
        return 0;
    }
};

// The glyph's outline at thumbnail scale, or null when the font has no glyph
// for the code point or its outline has no width or no height.
std::shared_ptr<Gdiplus::GraphicsPath> GlyphPath(FT_Face face, char16_t codePoint) {
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Index 0 means the font has no glyph for the code point; FT_LOAD_NO_SCALE keeps coordinates
    // in font units for At to scale.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // Bitmap glyphs and empty outlines give no path.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return nullptr;
    // The scale maps units_per_EM to kEmSize, e.g. 2048 units per em gives 100/2048 per unit; the
    // max with 1 avoids dividing by zero.
    OutlineSink sink{kEmSize / std::max<FT_UShort>(face->units_per_EM, 1), {}, {}, {}};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineSink::MoveTo;
    funcs.line_to = &OutlineSink::LineTo;
    funcs.conic_to = &OutlineSink::ConicTo;
    funcs.cubic_to = &OutlineSink::CubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0 || sink.points.empty()) return nullptr;
    // The last contour has no following move_to to close it, so it is closed here.
    sink.CloseFigure();
    auto path = std::make_shared<Gdiplus::GraphicsPath>(sink.points.data(), sink.types.data(),
                                                        static_cast<Gdiplus::INT>(sink.points.size()));
    Gdiplus::RectF bounds;
    // The path is rejected when it failed to build or its bounds lack a positive width or height;
    // the negated comparisons also reject NaN.
    if (path->GetLastStatus() != Gdiplus::Ok || path->GetPointCount() == 0 ||
        path->GetBounds(&bounds) != Gdiplus::Ok || !(bounds.Width > 0) || !(bounds.Height > 0))
        return nullptr;
    // One factor for both axes keeps the proportions: bounds of 50 by 80 give kThumbnailSize/80,
    // so the taller side fills the thumbnail.
    const Gdiplus::REAL s = kThumbnailSize / std::max(bounds.Width, bounds.Height);
    Gdiplus::Matrix m;
    // The bounds' top-left moves to the origin first; appending the scale applies it after that
    // translation.
    if (bounds.X != 0 || bounds.Y != 0) m.Translate(-bounds.X, -bounds.Y);
    m.Scale(s, s, Gdiplus::MatrixOrderAppend);
    path->Transform(&m);
    return path;
}

}  // namespace

struct IconFontCollection::Impl {
    FT_Library library = nullptr;
    struct Family {
        std::u16string name;
        std::vector<FacePtr> faces;  // in load order
    };
    std::vector<Family> families;

    ~Impl() {
        families.clear();  // faces go before their library
        if (library) FT_Done_FreeType(library);
    }

    // Face 0 tells how many faces the file holds; each further index is opened in turn, and a
    // failure stops the loop while keeping the faces already added.
    void AddFile(const std::string& path) {
        FT_Face first = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &first) != 0) return;
        FacePtr face(first);
        const FT_Long count = face->num_faces;
        for (FT_Long i = 0;;) {
            AddFace(std::move(face));
            if (++i >= count) break;
            FT_Face next = nullptr;
            if (FT_New_Face(library, path.c_str(), i, &next) != 0) break;
            face.reset(next);
        }
    }

    void AddFace(FacePtr face) {
        // Only scalable SFNT faces are kept.
        if (!FT_IS_SFNT(face.get()) || !FT_IS_SCALABLE(face.get())) return;
        // Icon fonts map U+F0xx through a Unicode table or, as symbol fonts, through the symbol one.
        if (FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0 &&
            FT_Select_Charmap(face.get(), FT_ENCODING_MS_SYMBOL) != 0)
            return;
        std::u16string name = FamilyNameOf(face.get());
        if (name.empty()) return;
        // A face joins the first family whose name matches it ignoring ASCII case; otherwise it
        // starts a new family.
        for (Family& f : families) {
            if (EqualsIgnoringAsciiCase(f.name, name)) {  // as font lists match family names
                f.faces.push_back(std::move(face));
                return;
            }
        }
        Family family;
        family.name = std::move(name);
        family.faces.push_back(std::move(face));
        families.push_back(std::move(family));
    }
};

IconFontCollection::IconFontCollection() : impl_(std::make_unique<Impl>()) {
    // A failed init leaves library null, which makes LoadFolder return 0.
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

IconFontCollection::~IconFontCollection() = default;

int IconFontCollection::LoadFolder(const std::u16string& folder) {
    // A load replaces all families; they are cleared even when FreeType is unavailable.
    impl_->families.clear();
    if (!impl_->library) return 0;
    NameMap files;
    // Only files with the .ttf extension are read, in the order of the name map.
    ListFilesWithExtensions(folder, files, {u".ttf"});
    for (const auto& [name, path] : files) impl_->AddFile(WideStringToUtf8(path));
    return FamilyCount();
}

int IconFontCollection::FamilyCount() const { return static_cast<int>(impl_->families.size()); }

std::u16string IconFontCollection::FamilyName(int index) const {
    if (index < 0 || index >= FamilyCount()) return {};
    return impl_->families[static_cast<size_t>(index)].name;
}

std::vector<IconGlyph> IconFontCollection::Glyphs(int familyIndex) const {
    std::vector<IconGlyph> glyphs;
    if (familyIndex < 0 || familyIndex >= FamilyCount()) return glyphs;
    const auto& faces = impl_->families[static_cast<size_t>(familyIndex)].faces;
    // Each family is created holding one face, so front() is valid; a regular face is preferred,
    // else the first loaded.
    auto regular =
        std::find_if(faces.begin(), faces.end(), [](const FacePtr& f) { return IsRegular(f.get()); });
    FT_Face face = (regular != faces.end() ? *regular : faces.front()).get();
    // Numbers count from 1 over the glyphs found only, so code points without a glyph leave no
    // gaps in the numbering.
    int number = 1;
    // Each code point of the icon range is narrowed to char16_t for lookup and for the stored
    // glyph.
    for (char32_t c = kIconFirstCodePoint; c <= kIconLastCodePoint; ++c) {
        std::shared_ptr<Gdiplus::GraphicsPath> path = GlyphPath(face, static_cast<char16_t>(c));
        if (path) glyphs.push_back({number++, static_cast<char16_t>(c), std::move(path)});
    }
    return glyphs;
}

std::unique_ptr<Gdiplus::Bitmap> MakeGlyphThumbnail(const Gdiplus::GraphicsPath& path) {
    using namespace Gdiplus;
    // A 24-bit bitmap with an opaque white background; the path is drawn as given, already at
    // thumbnail scale.
    auto thumb =
        std::make_unique<Bitmap>(kThumbnailSize, kThumbnailSize, PixelFormat24bppRGB, Color(255, 255, 255));
    Graphics g(thumb.get());
    // Anti-aliasing smooths the glyph's curved edges on the small bitmap.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush black(Color(255, 0, 0, 0));
    g.FillPath(&black, &path);
    return thumb;
}

}  // namespace tarnok::library
