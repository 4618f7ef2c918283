#pragma once
// The property editors of the elements that have no creation wizard: lines,
// rectangles, ellipses, diamonds, pictures and icons. Each copies its fields
// out of the element, shows them, and after OK holds them in element units;
// ApplyTo writes them into an element the way the canvas does.

#include <memory>
#include <string>

#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "editors/EditorDialog.h"
#include "editors/Pickers.h"

namespace editors {
// A picture file chosen in a dialog; null when it cannot be read or decoded.
std::unique_ptr<Gdiplus::Bitmap> LoadPicture(const std::u16string& path);
inline constexpr const char16_t* kMsgPictureFailed = u"图片加载失败！";
inline constexpr const char16_t* kPictureFilter =
    u"图片(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif||";
// The picture buttons: the open-file dialog, then the picture; a file that
// cannot be loaded is reported with "图片加载失败！". Null when cancelled or
// failed.
std::unique_ptr<Gdiplus::Bitmap> ChoosePicture(DialogHost& host);
}  // namespace editors

class CLineEditor : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 13257;
    explicit CLineEditor(const tarnok::DLine& line);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void ApplyTo(tarnok::DLine& line) const;

    int penWidth;
    win::COLORREF colour;
    int dashStyle;
};

// The rectangle, ellipse and diamond editors: one dialog with or without the
// corner radius.
class COutlineEditor : public editors::EditorDialog {
public:
    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    void ApplyTo(tarnok::DShape& shape) const;

    int angle;
    int lineWidth;
    win::COLORREF lineColour;
    win::COLORREF fillColour;
    int dashStyle;

protected:
    struct Look {
        int dialogId;
        const char16_t* caption;
        const char16_t* title;
        const char16_t* description;
        bool radius;
    };
    COutlineEditor(const tarnok::DShape& shape, const Look& look);
    int cornerRadius_ = 0;

private:
    Look look_;
};

class CBoxEditor : public COutlineEditor {
public:
    static constexpr int kDialogId = 13255;
    static constexpr int kRadius = 14052, kRadiusSpin = 14053;
    explicit CBoxEditor(const tarnok::DBox& box);
    bool OnOk() override;
    // The radius is kept within half the smaller side, as the rectangle does.
    void ApplyTo(tarnok::DBox& box) const;

    int cornerRadius;
};

class CEllipseEditor : public COutlineEditor {
public:
    static constexpr int kDialogId = 13256;
    explicit CEllipseEditor(const tarnok::DEllipse& ellipse);
};

class CDiamondEditor : public COutlineEditor {
public:
    static constexpr int kDialogId = 14040;
    explicit CDiamondEditor(const tarnok::DDiamond& diamond);
};

class CPathEditor : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 13016;
    explicit CPathEditor(const tarnok::DPath& path);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    // The frame colour is the icon's painted colour, the fill its background.
    void ApplyTo(tarnok::DPath& path) const;

    int angle;
    win::COLORREF frameColour;
    win::COLORREF fillColour;
};

class CImageEditor : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 13261;
    static constexpr int kNotPrinted = 13210;
    static constexpr int kChoosePicture = 13257;
    static constexpr const char16_t* kPictureFilter = editors::kPictureFilter;

    CImageEditor(int localMode, editors::LabelFields fields, const tarnok::DImage& image);
    ~CImageEditor() override;

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;
    const Gdiplus::Bitmap* Picture() const override { return picture.get(); }

    // The picture's size on the label: its pixels ÷ zoom × 2540 ÷ dpi.
    static int PixelsToLabel(int pixels, float zoom, int dpi);
    // Writes the fields; a new picture moves into the element, sized as it
    // would show at the zoom.
    void ApplyTo(tarnok::DImage& image, float zoom, int dpi);

    std::u16string dataSource;
    int angle;
    bool notPrinted;
    // A picture chosen in the dialog, owned until the caller takes it.
    std::unique_ptr<Gdiplus::Bitmap> picture;

private:
    int localMode_;
    editors::LabelFields fields_;
};
