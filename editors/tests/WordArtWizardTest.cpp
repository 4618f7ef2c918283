// The word-art wizard and its style chooser headless.

#include <gtest/gtest.h>

#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/WordArtWizard.h"

using tarnok::CLabelArtWizard;
using tarnok::CWordArtStyleDlg;
using namespace editors;
using AW = CLabelArtWizard;

// A default wizard refuses OK until text is typed, showing the balloon on the text box. ApplyTo
// then overwrites even an existing style (3 becomes 0) and writes the defaults: step 20, no
// outline, width 10, colour 0, printable.
TEST(WordArtWizard, NewWithTextOnly) {
    AW w;
    MemoryDialogHost h(w);
    EXPECT_EQ(h.GetText(AW::kStyleName), u"自由拉伸");
    // With the default style and no outline, both the step box and the outline-width box start
    // disabled.
    EXPECT_FALSE(h.IsEnabled(AW::kStep));
    EXPECT_FALSE(h.IsEnabled(AW::kOutlineWidth));
    EXPECT_FALSE(h.PressOk());
    ASSERT_EQ(h.Balloons().size(), 1u);
    EXPECT_EQ(h.Balloons()[0].id, AW::kText);
    EXPECT_EQ(h.Balloons()[0].text, u"内容不能为空！");
    h.Type(AW::kText, u"艺术");
    ASSERT_TRUE(h.PressOk());
    tarnok::DWordArt art(nullptr);
    art.style = 3;
    w.ApplyTo(art);
    EXPECT_EQ(art.style, 0);
    EXPECT_EQ(art.angleStep, 20);
    EXPECT_FALSE(art.outline);
    EXPECT_EQ(art.outlineWidth, 10);
    EXPECT_EQ(art.color, 0u);
    EXPECT_EQ(art.printable, 1);
    EXPECT_EQ(art.font.lfHeight, 318);
    EXPECT_EQ(win::GetFaceName(art.font), u"宋体");
    EXPECT_EQ(art.text, u"艺术");
}

TEST(WordArtWizard, StyleChooserSetsTheStyleAndTheStepBox) {
    // Each answer checks that the chooser opens with nothing selected and lists 8 styles, and that
    // OK without a choice does nothing; it then selects the given index.
    auto choose = [](int index) {
        return [index](MemoryDialogHost& h) {
            EXPECT_EQ(h.GetListSelection(CWordArtStyleDlg::kList), -1) << "nothing is pre-selected";
            EXPECT_EQ(h.ListItems(CWordArtStyleDlg::kList).size(), 8u);
            EXPECT_FALSE(h.PressOk()) << "OK without a choice does nothing";
            h.Select(CWordArtStyleDlg::kList, index);
            h.PressOk();
        };
    };
    // The three style dialogs are answered in order: pick index 1, pick index 3, then select 1 and
    // cancel.
    ScopedModalRunner runner(MemoryRunner({choose(1), choose(3), [](MemoryDialogHost& h) {
                                               h.Select(CWordArtStyleDlg::kList, 1);
                                               h.PressCancel();
                                           }}));
    AW w;
    MemoryDialogHost h(w);
    h.Click(AW::kStyleButton);
    EXPECT_EQ(h.GetText(AW::kStyleName), u"圆形环绕");
    EXPECT_TRUE(h.IsEnabled(AW::kStep));
    h.Type(AW::kStep, u"35");
    h.Click(AW::kStyleButton);
    EXPECT_EQ(h.GetText(AW::kStyleName), u"向右倾斜");
    // Style 3 disables the step box, but the 35 typed under style 1 is kept and stored.
    EXPECT_FALSE(h.IsEnabled(AW::kStep));
    h.Click(AW::kStyleButton);  // cancelled
    // The cancel leaves style 3 in place even though row 1 was selected in the chooser.
    EXPECT_EQ(h.GetText(AW::kStyleName), u"向右倾斜");
    h.Type(AW::kText, u"x");
    ASSERT_TRUE(h.PressOk());
    EXPECT_EQ(w.style, 3);
    EXPECT_EQ(w.angleStep, 35) << "the step keeps its value";
}

TEST(WordArtWizard, OutlineWidthStaysAtLeastOneHundredth) {
    tarnok::DWordArt art(nullptr);
    art.outline = true;
    art.outlineWidth = 2;
    art.text = u"x";
    AW w(art);
    MemoryDialogHost h(w);
    // A ticked outline enables the width box.
    EXPECT_TRUE(h.IsEnabled(AW::kOutlineWidth));
    // Type returns the text left in the box. The minimum is 0.01, so the minus is filtered out and
    // "1" is left.
    EXPECT_EQ(h.Type(AW::kOutlineWidth, u"-1"), u"1") << "no minus with a minimum of 0.01";
    h.Type(AW::kOutlineWidth, u"0.02");
    // One step down from 0.02 stops at the 0.01 minimum, which is stored in hundredths as 1.
    h.Spin(AW::kOutlineWidthSpin, -1);
    EXPECT_EQ(h.GetText(AW::kOutlineWidth), u"0.01");
    ASSERT_TRUE(h.PressOk());
    EXPECT_EQ(w.outlineWidth, 1);
}
