// The single-line text wizard driven through the design canvas's dialog seam:
// what the wizard writes into the canvas's copy, and the canvas's one-key-field
// rule on top of it.

#include <gtest/gtest.h>

#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/TextWizards.h"
#include "ui/tests/CanvasScriptedDialogs.h"

using namespace editors;
using SW = CLabelWizard;

namespace {

class TextOnCanvas : public tarnok::test::DesignerCanvasTest {
protected:
    // A new bound text made with the real wizard, the key field ticked.
    void NewKeyText(const char16_t* field, win::POINT at) {
        dialogs.text = [field](tarnok::DLabel& copy) {
            SW w(1, {}, static_cast<tarnok::DLabelSingleline&>(copy));
            MemoryDialogHost h(w);
            h.Click(ids::kDataSourceCheckAlt);
            h.Type(ids::kDataSourceNameAlt, field);
            h.Type(SW::kContent, u"sample");
            h.Click(SW::kKeyField);
            if (!h.PressOk()) return static_cast<int>(tarnok::kDialogCancel);
            w.ApplyTo(copy);
            return static_cast<int>(tarnok::kDialogOk);
        };
        ASSERT_TRUE(canvas->NewText(false, at));
    }
    tarnok::DLabel* TextBound(const std::u16string& field) {
        for (auto& [id, e] : canvas->elements)
            if (auto* t = dynamic_cast<tarnok::DLabel*>(e.get()); t && t->dataSource == field) return t;
        return nullptr;
    }
};

}  // namespace

TEST_F(TextOnCanvas, ASecondKeyFieldClearsTheFirst) {
    NewKeyText(u"Code", {200, 200});
    ASSERT_NE(TextBound(u"Code"), nullptr);
    EXPECT_EQ(TextBound(u"Code")->keyField, 1);
    EXPECT_EQ(TextBound(u"Code")->defaultContent, u"sample");
    NewKeyText(u"Lot", {200, 800});
    EXPECT_EQ(TextBound(u"Lot")->keyField, 1);
    EXPECT_EQ(TextBound(u"Code")->keyField, 0) << "one key field on a label";
}
