#pragma once
// Word art element (type 12, "艺术字"): a short text drawn as glyph outlines and
// warped by one of eight styles.

#include <string>

#include "core/DElement.h"

namespace tarnok {

class DWordArt : public DElement {
public:
    bool outline = false;  // "空心"
    int width = 2000;
    int height = 2000;
    int style = 0;  // 0..7
    COLORREF color = 0;
    int angleStep = 20;     // "角度": degrees per character (ellipse style)
    int outlineWidth = 10;  // "厚度", units
    LOGFONTW font;
    std::u16string text;

    explicit DWordArt(DPaper* paper);
    DWordArt(const DWordArt&) = default;
    DWordArt(const DWordArt& other, int newId) : DWordArt(other) { id = newId; }
    ~DWordArt() override;

    static const char16_t* StyleName(int style);
    static int StyleFromName(const char16_t* name);
    bool SetText(const char16_t* text);
    bool SetFont(const LOGFONTW* font);
    DElementFormat Format() {
        return {.font = &font, .textColor = &color, .setFont = [](DElement& e, const LOGFONTW* f) {
                    return static_cast<DWordArt&>(e).SetFont(f);
                }};
    }
    void AddDrawKey(DDrawKey& key) const;

    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    void SetRect(const RECT* rect) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
};

}  // namespace tarnok
