#pragma once
// The program's tooltip: our own picture (png resource 451, 32 x 32) in the
// icon area at the left, the tool's text in bold beside it and, when there is
// one, its description below. Everything draws through the drawing layer; the
// window that shows the result belongs to the frame layer.

#include <memory>
#include <string>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace tarnok {

class CMFCToolTipCtrlEx {
public:
    static constexpr unsigned kPictureId = 451;
    // The icon area and the padding around it, in pixels.
    static constexpr int kIconArea = 36;
    static constexpr int kPadding = 6;

    // Loads the picture once (the framework's creation has nothing else to do here).
    void OnCreate();
    Gdiplus::Bitmap* Picture() const { return picture_.get(); }

    // Draws the picture centred in iconRect at its own size; without a picture
    // nothing is drawn. Always true: the icon area is ours either way.
    bool OnDrawIcon(Gdiplus::Graphics& g, const win::RECT& iconRect);

    // The whole tooltip for a tool: null only when the drawing layer fails.
    std::unique_ptr<Gdiplus::Bitmap> Render(const std::u16string& title, const std::u16string& description);

private:
    std::unique_ptr<Gdiplus::Bitmap> picture_;
};

}  // namespace tarnok
