#pragma once
// The splash shown once at a normal start: a picture of our own, 400 x 480
// pixels, with the version line and three short lines drawn onto it; it
// closes itself after three seconds. This is the dialog's logic and its
// picture; the window that shows it belongs to the frame layer.

#include <memory>
#include <optional>
#include <string>

namespace Gdiplus {
class Bitmap;
}

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
};

class CWelcomeDlg {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 480;
    static constexpr int kTimerId = 1;
    static constexpr int kCloseAfterMs = 3000;
    static constexpr unsigned kTextColor = 0x262626;

    // version: none when the program carries no version; year: the current local year.
    CWelcomeDlg(std::optional<ProgramVersion> version, int year);
    ~CWelcomeDlg();

    // Draws the picture with its text lines; false when the picture cannot be made.
    bool OnInitDialog();
    // Any timer ends the dialog (the view then closes it with OK).
    bool OnTimer(int timerId) { return true; }

    std::u16string VersionLine() const;
    std::u16string NoticeLine() const;
    static const char16_t* DescriptionLine();
    static const char16_t* ClosingLine();
    Gdiplus::Bitmap* GetBitmap() const { return bitmap_.get(); }

private:
    std::optional<ProgramVersion> version_;
    int year_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};
