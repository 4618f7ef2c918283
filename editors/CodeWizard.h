#pragma once
// What the 1-D barcode wizard and the 2-D code wizard share: the content box
// with its data binding (data field, format rule, serial number, editable in
// preview, key field), the colours, the border thickness, the rotation and a
// live preview of the typed content. Each wizard adds its symbol settings.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/DialogLayout.h"
#include "editors/EditorDialog.h"
#include "editors/Pickers.h"
#include "platform/gdiplus/GdiPlus.h"

namespace editors {

// Symbology names, compared without regard to ASCII case where the dialogs say so.
bool SameSymbology(const std::u16string& a, const char16_t* b);

class CodeWizardBase : public EditorDialog {
public:
    // Control ids of both wizards.
    static constexpr int kContent = 13221;
    static constexpr int kFormatCheck = 13212;
    static constexpr int kEditable = 15211;
    static constexpr int kKeyField = 15220;
    static constexpr int kSerialCheck = 15224;
    static constexpr int kSymbologyName = 13219;
    static constexpr int kPreview = 14104;

    // Sample values of the label's other bound fields, for the format dialog.
    using Variables = std::vector<std::pair<std::u16string, std::u16string>>;
    Variables variables;

    bool serialBound = false;
    int formatType = 0;
    bool editable = false;  // "预览可编辑"
    bool keyField = false;  // "关键词"
    int angle = 0;
    win::COLORREF colour = 0;
    win::COLORREF backgroundColour = win::kNoColor;
    int borderThickness = 0;  // 0.01 mm, kept on every side
    std::u16string typedContent;
    std::u16string dataSource;
    std::u16string serialId;
    std::u16string serialName;
    std::u16string format;

    void OnCommand(int id) override;
    void OnTextChanged(int id) override;
    const Gdiplus::Bitmap* PictureOf(int id) const override;

    // The preview of the typed content with the current settings; null when
    // the content cannot be drawn.
    const Gdiplus::Bitmap* Preview() const { return preview_.get(); }
    void UpdatePreview();

    // The text the element shows for the typed content: the format rule's
    // value over the sample record (the variables, and the field holding the
    // content) when one is set; empty when the rule cannot be evaluated.
    std::u16string ShownText() const { return ShownText(typedContent, dataSource, format); }
    std::u16string ShownText(const std::u16string& content, const std::u16string& field,
                             const std::u16string& rule) const;

protected:
    CodeWizardBase(int localMode, LabelFields fields) : localMode_(localMode), fields_(std::move(fields)) {}
    // The shared values of an element being edited.
    template <class Code>
    void CopyShared(const Code& c) {
        serialBound = c.serialFactor;
        formatType = c.formatType;
        editable = c.formInput;
        keyField = c.keyField;
        angle = c.angle;
        colour = c.color;
        backgroundColour = c.backgroundColor;
        borderThickness = c.quietZone;
        typedContent = c.defaultContent;
        dataSource = c.dataSource;
        serialId = c.serialFactorId;
        serialName = c.serialFactorName;
        format = c.format;
    }

    // The groups of the content and its binding, in column 0.
    std::vector<GroupSpec> BindingGroups() const;
    // The colour, border and rotation groups in column 1.
    std::vector<GroupSpec> LookGroups(const char16_t* colourTitle) const;
    GroupSpec PreviewGroup(int width, int height) const;

    // Shows the binding values (content only when showContent), the colours,
    // border and rotation.
    void InitShared(bool showContent);
    // The checks and values after the content: serial number, data field and
    // format rule. An unbound code takes no key or editable mark and no
    // serial number, whatever its disabled boxes still show. The values are
    // only computed; Commit writes them.
    struct Binding {
        bool serialBound = false;
        std::u16string dataSource;
        std::u16string format;
        bool editable = false;
        bool keyField = false;
    };
    bool ReadBinding(Binding& out);
    void CommitShared(const std::u16string& content, const Binding& binding);

    // The symbol of the content with the wizard's settings; false when it
    // cannot be drawn.
    virtual bool DrawPreviewSymbol(const std::u16string& content, Gdiplus::GraphicsPath& path,
                                   Gdiplus::Size& size, int& module) const = 0;
    // The symbology's quiet zone around the preview, in dots each side.
    virtual Gdiplus::Size QuietZone(int module) const = 0;
    virtual int PreviewWidth() const = 0;
    virtual int PreviewHeight() const = 0;

    int localMode_;
    LabelFields fields_;

private:
    void EnableBinding(bool on);
    std::unique_ptr<Gdiplus::Bitmap> preview_;
};

// What both property sheets share: the symbology tree under "条码类型：",
// the box "以图形方式打印条码(P)" and the preview of a sample code with the
// sheet's settings, fitted into its picture.
class CodeSheetBase : public EditorDialog {
public:
    static constexpr int kTree = 13209;
    static constexpr int kPrintAsGraphic = 13262;
    static constexpr int kPreview = 14104;

    const Gdiplus::Bitmap* PictureOf(int id) const override;

protected:
    GroupSpec TreeGroup(int width, int height) const;
    GroupSpec PreviewGroup(int width, int height) const;  // column 1, under the pages
    // Fills the tree and selects the entry exactly equal to symbology (case
    // included; none when none is); ticks the graphic box.
    void InitTree(const std::vector<std::u16string>& names, const std::u16string& symbology,
                  bool printAsGraphic);
    // The tree's selected name, or null.
    const std::u16string* SelectedName(const std::vector<std::u16string>& names) const;
    // Shows the drawn sample, fitted; a symbol that could not be drawn leaves
    // the previous picture.
    void ShowSample(bool drawn, const Gdiplus::GraphicsPath& path, const Gdiplus::Size& size, int width,
                    int height);

private:
    std::unique_ptr<Gdiplus::Bitmap> preview_;
};

// Writes a wizard's shared values into a barcode element the way the canvas
// does after OK: with a data field, a key mark first clears every other
// bound element's (clearKeyMarks), a chosen serial number binds it and a rule
// is stored; without one, serial number and rule are cleared.
template <class Code>
void ApplyShared(const CodeWizardBase& w, Code& code, const std::function<void()>& clearKeyMarks) {
    bool bound = !w.dataSource.empty();
    if (bound && w.keyField && clearKeyMarks) clearKeyMarks();
    code.formatType = static_cast<uint8_t>(w.formatType);
    code.formInput = w.editable;
    code.keyField = w.keyField;
    code.angle = w.angle;
    code.color = w.colour;
    code.backgroundColor = w.backgroundColour;
    code.quietZone = w.borderThickness;
    code.dataSource = w.dataSource;
    code.defaultContent = w.typedContent;
    code.format = bound ? w.format : std::u16string();
    if (bound && w.serialBound && !w.serialId.empty()) {
        code.serialFactor = true;
        code.serialFactorId = w.serialId;
        code.serialFactorName = w.serialName;
    } else {
        code.serialFactor = false;
        code.serialFactorId.clear();
        code.serialFactorName.clear();
    }
    code.content = w.ShownText();
}

}  // namespace editors
