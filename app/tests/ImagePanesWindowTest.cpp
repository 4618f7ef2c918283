// The picture panes in the designer window under Xvfb: a picture from "我的图标"
// and a glyph from "预置图标" dragged with synthesized mouse input onto an open
// label land centred on the release point (checked on the view's
// screenshot); a picture that no longer decodes and a release beside the
// view drop nothing; the wheel does not step through the icon families.
// Screenshots go to build/<preset>/artifacts/panes_*.png.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "app/tests/DesignerWindowFixture.h"
#include "app/wx/DesignView.h"
#include "app/wx/ImagePanes.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "platform/framework/WindowShot.h"
#include "platform/gdiplus/GdiPlus.h"

bool XWheelNotch(bool up);  // ui/tests/XWheel.cpp

using namespace apptest;

namespace {

// The box of the view's screenshot pixels that match, in host client points.
wxRect PixelsWhere(const wxImage& shot, const std::function<bool(int r, int g, int b)>& match) {
    int x0 = shot.GetWidth(), y0 = shot.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (match(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y))) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    return x1 < 0 ? wxRect() : wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

class ImagePanesSession : public DesignerWindowSession {
protected:
    CUserImageView* userPane = nullptr;
    CSysImageView* sysPane = nullptr;
    CQOVProDoc* doc = nullptr;
    CQOVClientView* view = nullptr;

    std::string LabelPath() const { return (Root() / "Files" / "UserLabels" / "panes.vmq").string(); }

    void PrepareRoot(const fs::path& root) override {
        WriteSolidPng(root / "Files" / "UserImages" / "a-red.png", 120, 60, Gdiplus::Color(255, 0, 0));
        WriteSolidPng(root / "Files" / "UserImages" / "b-gone.png", 40, 40, Gdiplus::Color(0, 0, 255));
        fs::create_directories(root / "Files" / "SysFonts");
        fs::copy_file(fs::path(TARNOK_TEST_FONT_DIR) / "test-icons.ttf",
                      root / "Files" / "SysFonts" / "a.ttf");
        fs::copy_file(fs::path(TARNOK_TEST_FONT_DIR) / "no-icons.ttf", root / "Files" / "SysFonts" / "b.ttf");
        tarnok::DPaper paper;  // white, so that a black glyph shows
        paper.labelWidth = 8000;
        paper.labelHeight = 5000;
        paper.backgroundColor = 0xFFFFFF;
        tarnok::NewGuidStringW(paper.id);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(tarnok::EncodeVMQ(paper, tarnok::DElementMap{}, bytes));
        fs::create_directories(fs::path(LabelPath()).parent_path());
        ASSERT_TRUE(win::WriteFileAtomic(LabelPath(), bytes.data(), bytes.size()));
    }
    void SetUp() override {
        DesignerWindowSession::SetUp();
        if (HasFatalFailure()) return;
        App().HandleOpenRequest(tarnok::Utf8StringToWide(LabelPath()));
        frame->SyncTabs();
        ASSERT_EQ(App().documents.size(), 1u);
        doc = App().documents.front().get();
        view = frame->ViewOf(doc);
        ASSERT_NE(view, nullptr);
        userPane = dynamic_cast<CUserImageView*>(wxWindow::FindWindowById(CUserImageView::kPaneId, frame));
        sysPane = dynamic_cast<CSysImageView*>(wxWindow::FindWindowById(CSysImageView::kPaneId, frame));
        ASSERT_NE(userPane, nullptr);
        ASSERT_NE(sysPane, nullptr);
        Pump(300);
    }

    // Presses on a list item, moves in steps to the target and lets go there.
    void DragItem(CImagePaneBase* pane, int index, const wxPoint& to) {
        wxListCtrl* list = pane->List();
        wxRect item;
        ASSERT_TRUE(list->GetItemRect(index, item, wxLIST_RECT_ICON));
        const wxPoint from = list->ClientToScreen(item.GetPosition() + item.GetSize() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        Pump(80);
        sim.MouseDown();
        Pump(80);
        for (int step = 1; step <= 8; ++step) {
            sim.MouseMove(from + (to - from) * step / 8);
            Pump(40);
        }
        sim.MouseUp();
        Pump(250);
    }
    wxPoint ViewScreenPoint(int x, int y) const {
        return view->Host()->wxWindow::ClientToScreen(wxPoint(x, y));
    }
    wxImage ViewShot(const std::string& name) {
        doc->canvas.SelectOnly(nullptr);  // no handles over what is measured
        view->Host()->Refresh();
        Pump(300);
        const std::string path = std::string(TARNOK_ARTIFACT_DIR) + "/panes_" + name + ".png";
        fs::create_directories(TARNOK_ARTIFACT_DIR);
        EXPECT_TRUE(::framework::SaveWindowShot(view->Host(), path));
        return wxImage(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }
};

TEST_F(ImagePanesSession, PanesListTheFolderPicturesAndTheFontGlyphs) {
    ASSERT_EQ(userPane->List()->GetItemCount(), 2);
    EXPECT_EQ(userPane->List()->GetItemText(0), "a-red.png");
    EXPECT_EQ(userPane->ImagePaths().at(1), App().data.userImagesFolder + u"/b-gone.png");
    ASSERT_EQ(sysPane->FamilyBox()->GetCount(), 2u);
    EXPECT_EQ(sysPane->FamilyBox()->GetString(0), "Tarnok Test Icons");
    EXPECT_EQ(sysPane->FamilyBox()->GetSelection(), 0);
    ASSERT_EQ(sysPane->List()->GetItemCount(), 2);
    EXPECT_EQ(sysPane->List()->GetItemText(0), "1");
    EXPECT_EQ(sysPane->List()->GetItemText(1), "2");
    fs::create_directories(TARNOK_ARTIFACT_DIR);
    EXPECT_TRUE(::framework::SaveWindowShot(frame, std::string(TARNOK_ARTIFACT_DIR) + "/panes_start.png"));

    // The wheel over the closed family box leaves the family as it is.
    const wxRect box = sysPane->FamilyBox()->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(box.GetPosition() + box.GetSize() / 2);
    Pump(100);
    ASSERT_TRUE(XWheelNotch(false));
    Pump(200);
    ASSERT_TRUE(XWheelNotch(false));
    Pump(200);
    EXPECT_EQ(sysPane->FamilyBox()->GetSelection(), 0);
    EXPECT_EQ(sysPane->List()->GetItemCount(), 2);

    // Choosing the other family shows its glyphs: none.
    sysPane->FamilyBox()->SetSelection(1);
    wxCommandEvent choose(wxEVT_CHOICE, CSysImageView::kFamilyBoxId);
    choose.SetInt(1);
    sysPane->FamilyBox()->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(sysPane->List()->GetItemCount(), 0);
}

TEST_F(ImagePanesSession, DraggedPictureAndGlyphLandCentredOnTheView) {
    const wxSize size = view->Host()->GetClientSize();
    EXPECT_EQ(CImagePaneBase::DesignViewAt(ViewScreenPoint(size.x / 2, size.y / 2)), view);
    EXPECT_EQ(CImagePaneBase::DesignViewAt(userPane->GetScreenRect().GetPosition() + wxPoint(5, 40)),
              nullptr);

    // The 120 x 60 picture.
    const wxPoint pictureAt(size.x / 2 - 150, size.y / 2);
    DragItem(userPane, 0, ViewScreenPoint(pictureAt.x, pictureAt.y));
    ASSERT_FALSE(userPane->IsDragging());
    ASSERT_EQ(doc->canvas.elements.size(), 1u);
    EXPECT_NE(dynamic_cast<tarnok::DImage*>(doc->canvas.elements.begin()->second.get()), nullptr);

    // The box glyph (60 x 30 at thumbnail scale).
    const wxPoint glyphAt(size.x / 2 + 150, size.y / 2 + 40);
    DragItem(sysPane, 0, ViewScreenPoint(glyphAt.x, glyphAt.y));
    ASSERT_FALSE(sysPane->IsDragging());
    ASSERT_EQ(doc->canvas.elements.size(), 2u);
    int icons = 0;
    for (const auto& [id, e] : doc->canvas.elements)
        icons += dynamic_cast<tarnok::DPath*>(e.get()) != nullptr;
    EXPECT_EQ(icons, 1);

    const wxImage shot = ViewShot("dropped");
    ASSERT_TRUE(shot.IsOk());
    const wxRect red = PixelsWhere(shot, [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; });
    const wxPoint redCentre(red.x + red.width / 2, red.y + red.height / 2);
    EXPECT_NEAR(red.width, 120, 2);
    EXPECT_NEAR(red.height, 60, 2);
    EXPECT_NEAR(redCentre.x, pictureAt.x, 2);
    EXPECT_NEAR(redCentre.y, pictureAt.y, 2);
    // The glyph: dark pixels around its drop point.
    const wxRect around(glyphAt - wxPoint(70, 70), wxSize(140, 140));
    const wxRect dark =
        PixelsWhere(shot.GetSubImage(around), [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; });
    const wxPoint darkCentre(around.x + dark.x + dark.width / 2, around.y + dark.y + dark.height / 2);
    EXPECT_NEAR(dark.width, 60, 3);
    EXPECT_NEAR(dark.height, 30, 3);
    EXPECT_NEAR(darkCentre.x, glyphAt.x, 2);
    EXPECT_NEAR(darkCentre.y, glyphAt.y, 2);
}

TEST_F(ImagePanesSession, NothingIsDroppedBesideTheViewOrFromAPictureThatNoLongerDecodes) {
    // Released over the pane's own toolbar: no design view there.
    DragItem(userPane, 0, userPane->GetScreenRect().GetPosition() + wxPoint(10, 10));
    EXPECT_FALSE(userPane->IsDragging());
    EXPECT_TRUE(doc->canvas.elements.empty());

    // The picture's file was damaged after the list was made.
    std::ofstream(tarnok::WideStringToUtf8(userPane->ImagePaths().at(1)), std::ios::binary) << "no picture";
    const wxSize size = view->Host()->GetClientSize();
    DragItem(userPane, 1, ViewScreenPoint(size.x / 2, size.y / 2));
    EXPECT_FALSE(userPane->IsDragging());
    EXPECT_TRUE(doc->canvas.elements.empty());
}

TEST_F(ImagePanesSession, DeleteFromTheItemsMenuAsksFirstAndANoKeepsThePicture) {
    // A right click on the second picture: the menu comes up on it, and its one entry is taken.
    wxRect item;
    ASSERT_TRUE(userPane->List()->GetItemRect(1, item, wxLIST_RECT_ICON));
    // The menu is driven only while it is on screen: Down and Return take its
    // entry, again if the keys came before the menu had them. Any second menu is
    // closed, so that it fails the test instead of hanging it.
    int menus = 0;
    bool menuUp = false;
    userPane->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        ++menus;
        menuUp = true;
        e.Skip();
    });
    userPane->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& e) {
        menuUp = false;
        e.Skip();
    });
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!menuUp) return;
        wxUIActionSimulator keys;
        if (menus == 1) {
            keys.Char(WXK_DOWN);
            keys.Char(WXK_RETURN);
        } else {
            keys.Char(WXK_ESCAPE);
        }
    });
    driver.Start(300);
    wxUIActionSimulator sim;
    sim.MouseMove(userPane->List()->ClientToScreen(item.GetPosition() + item.GetSize() / 2));
    Pump(80);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return dialogs.unattendedMessages.size() > 1; }, 15000));
    Pump(2000);  // time for a second menu to show, were the click reported twice
    driver.Stop();
    EXPECT_EQ(menus, 1);
    // Unattended, the question is answered No.
    EXPECT_EQ(dialogs.unattendedMessages.back(), u"您确定要删除我的图标 b-gone.png 吗？");
    EXPECT_TRUE(fs::exists(Root() / "Files" / "UserImages" / "b-gone.png"));
    EXPECT_EQ(userPane->List()->GetItemCount(), 2);
}

}  // namespace
