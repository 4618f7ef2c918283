// The icon fonts of Files/SysFonts ("预置图标"): every TrueType file there is
// read with FreeType into one collection of families, named from the fonts'
// name tables; a family's glyphs of the private-use range U+F000..U+F0FF
// become numbered outlines (drawing-layer paths) and thumbnails.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Bitmap;
class GraphicsPath;
}  // namespace Gdiplus

namespace tarnok::library {

inline constexpr char16_t kIconFirstCodePoint = 0xF000;
inline constexpr char16_t kIconLastCodePoint = 0xF0FF;

struct IconGlyph {
    int number;  // 1, 2, ... over the glyphs shown; empty code points use none
    char16_t codePoint;
    // The outline at thumbnail scale: its bounds' top-left at the origin and
    // its larger side 60.
    std::shared_ptr<Gdiplus::GraphicsPath> path;
};

class IconFontCollection {
public:
    IconFontCollection();
    ~IconFontCollection();
    IconFontCollection(const IconFontCollection&) = delete;
    IconFontCollection& operator=(const IconFontCollection&) = delete;

    // Forgets what was loaded, then adds every regular file of the folder
    // ending in .ttf (any case), in name order; a file FreeType cannot read
    // as a scalable font with a name table is passed over. Faces whose family
    // name was seen before join that family. Returns the family count.
    int LoadFolder(const std::u16string& folder);

    int FamilyCount() const;
    // The family's name (empty for an index out of range).
    std::u16string FamilyName(int index) const;
    // The glyphs of the family's regular face (its first face when it has no
    // regular one) from U+F000 to U+F0FF that have an outline with width and
    // height; empty for an index out of range.
    std::vector<IconGlyph> Glyphs(int familyIndex) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A white 60 by 60 thumbnail with the path filled black, anti-aliased.
std::unique_ptr<Gdiplus::Bitmap> MakeGlyphThumbnail(const Gdiplus::GraphicsPath& path);

}  // namespace tarnok::library
