#pragma once
// Text elements: DLabel holds every field, DLabelSingleline (type 3) never
// wraps, DLabelMultiline (type 4) wraps inside its box.

#include <memory>
#include <string>

#include "core/DElement.h"

namespace tarnok {

class DLabel : public DElement {
public:
    uint8_t inverse = 0;       // "反色"
    uint8_t autoSize = 0;      // "自适应大小"
    uint8_t fillBox = 0;       // "区域反色"
    uint8_t serialFactor = 0;  // "自动流水"
    uint8_t shrinkToFit = 0;   // "超长整体缩小"
    uint8_t formInput = 0;     // "预览可编辑"
    uint8_t formatType = 0;    // FieldFormatType
    uint8_t keyField = 0;      // "关键词"
    uint8_t inputType = 0;     // 0 plain, 1 drop-down list, 2 date picker
    int width = 0;
    int height = 0;
    int hAlign = 0;  // 0 left, 1 centre, 2 right
    int vAlign = 0;  // multi-line: 0 top, 1 centre, 2 bottom
    COLORREF textColor = 0;
    COLORREF backgroundColor = win::kNoColor;
    int lineHeight = 0;  // multi-line: percent of a normal line; 0 and 100 are normal
    LOGFONTW font;       // lfHeight in units
    int measuredWidth = 0;
    int measuredHeight = 0;
    int measuredX = 0;
    int measuredY = 0;
    std::u16string dataSource;
    std::u16string format;
    std::u16string content;         // shown, measured and drawn
    std::u16string defaultContent;  // typed in the wizard, stored in the file
    std::u16string serialFactorId;
    std::u16string serialFactorName;
    std::u16string inputDefinition;

    // A new text of type 3 (single-line) or 4 (multi-line); null for other codes.
    static std::unique_ptr<DLabel> Create(DPaper* paper, int type);
    // A copy of the other text with the class of type (3 or 4), keeping the id.
    static std::unique_ptr<DLabel> CopyAs(const DLabel& other, int type);

    ~DLabel() override;

    bool SetText(const char16_t* text);
    // Shows defaultContent, through the format rule when there is one (what the
    // canvas and the label reader do after an edit or a load).
    bool ApplyDefaultContent();
    bool SetDataSource(const char16_t* field);
    bool SetFont(const LOGFONTW* font);
    DElementFormat Format() {
        return {.font = &font,
                .textColor = &textColor,
                .textBackColor = &backgroundColor,
                .setFont = [](DElement& e, const LOGFONTW* f) { return static_cast<DLabel&>(e).SetFont(f); }};
    }
    DElementBinding Binding() { return BoundTextBinding<DLabel, &DLabel::SetText>(*this); }
    void AddDrawKey(DDrawKey& key) const;

    virtual void Relayout(bool fitBox) = 0;
    virtual bool IsSingleLine() const = 0;
    virtual bool SetHeight(int units) = 0;

    bool IsDataBound() const override { return !dataSource.empty(); }
    std::u16string GetTypeName() const override;
    void GetRect(RECT* out) const override;
    bool Contains(const POINT& p, float scale) const override;

    // The drawing colours after the inverse swap; the background may be none.
    void DrawColors(COLORREF& text, COLORREF& background) const;

protected:
    DLabel(DPaper* paper, int type);
    // Both copies reset the measured offset.
    DLabel(const DLabel& other);
    DLabel(const DLabel& other, int newId);
    DLabel& operator=(const DLabel&) = default;
};

class DLabelSingleline : public DLabel {
public:
    explicit DLabelSingleline(DPaper* paper) : DLabel(paper, kElementSingleLine) {}
    DLabelSingleline(const DLabel& other) : DLabel(other) { type = kElementSingleLine; }
    DLabelSingleline(const DLabelSingleline& other) : DLabel(other) {}
    DLabelSingleline(const DLabel& other, int newId) : DLabel(other, newId) { type = kElementSingleLine; }

    void Relayout(bool fitBox) override;
    bool IsSingleLine() const override { return true; }
    bool SetHeight(int units) override;
    void SetRect(const RECT* rect) override;
    bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
    void DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                     float scale) const override;
};

class DLabelMultiline : public DLabel {
public:
    explicit DLabelMultiline(DPaper* paper) : DLabel(paper, kElementMultiLine) {}
    DLabelMultiline(const DLabel& other) : DLabel(other) { type = kElementMultiLine; }
    DLabelMultiline(const DLabelMultiline& other) : DLabel(other) {}
    DLabelMultiline(const DLabel& other, int newId) : DLabel(other, newId) { type = kElementMultiLine; }

    void Relayout(bool fitBox) override;
    bool IsSingleLine() const override { return false; }
    bool SetHeight(int units) override;
    void SetRect(const RECT* rect) override;
    bool HitTestHandle(const POINT& p, DHitInfo* out, float zoom, bool beginResize) override;
    void Draw(Gdiplus::Graphics& g, bool selected, float scale) const override;
    void DrawHandles(Gdiplus::Graphics& g, Gdiplus::Pen* pen, Gdiplus::Brush* brush,
                     float scale) const override;
};

// The shown value of a typed content: the content itself without a format
// rule, else the rule's value when the bound field holds the content (empty
// when the rule cannot be evaluated).
std::u16string FormatDefaultContent(bool humanReadable, int formatType, const std::u16string& format,
                                    const std::u16string& dataSource, const std::u16string& defaultContent);

// One measured character of the line-height layout.
struct DCharRect {
    std::u16string text;  // one or two UTF-16 units
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace tarnok
