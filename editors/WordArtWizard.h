#pragma once
// The word-art wizard and its style chooser (a picture list of the eight
// styles).

#include <optional>

#include "core/DWordArt.h"
#include "editors/EditorDialog.h"

namespace tarnok {

class CWordArtStyleDlg : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15210;
    static constexpr int kList = 15223;
    static constexpr unsigned kPictures = 13542;  // eight pictures of 110 × 85 side by side
    static constexpr int kPictureWidth = 110;
    // The picture of each style in the strip.
    static constexpr int kPictureOf[8] = {4, 5, 1, 0, 3, 2, 6, 7};

    CWordArtStyleDlg() = default;

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    // Without a chosen item nothing happens: the dialog stays open.
    bool OnOk() override;

    int style = 0;
};

class CLabelArtWizard : public editors::EditorDialog {
public:
    static constexpr int kDialogId = 15209;
    static constexpr int kText = 13204, kNoPrint = 13210, kOutline = 15220;
    static constexpr int kStep = 15016, kStepSpin = 15017;
    static constexpr int kStyleName = 13207, kStyleButton = 13208;
    static constexpr int kOutlineWidth = 13213, kOutlineWidthSpin = 13223;

    CLabelArtWizard();
    explicit CLabelArtWizard(const tarnok::DWordArt& element);

    editors::DialogLayout Layout() const override;
    void OnInit() override;
    bool OnOk() override;
    void OnCommand(int id) override;

    // Writes every field into the element.
    void ApplyTo(tarnok::DWordArt& art) const;

    bool printable = true;
    bool outline = false;
    int angle = 0;
    win::COLORREF colour = 0;
    int style = 0;
    int angleStep = 20;
    int outlineWidth = 10;
    std::u16string text;
    win::LOGFONTW font;  // lfHeight in 0.01 mm

private:
    std::optional<editors::DialogFont> dialogFont_;
};

}  // namespace tarnok
