// The line, rectangle, ellipse, diamond, icon and picture editors headless:
// what they show, what OK hands back, and how the result lands in an element.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DPaper.h"
#include "editors/EditorIds.h"
#include "editors/MemoryDialogHost.h"
#include "editors/ShapeEditors.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace editors;

namespace {

// One paper is shared by every shape built in this file; the shapes only point at it, so it must
// outlive them all, which a namespace-scope object does.
tarnok::DPaper gPaper;

// Builds a shape of type T whose corners are (0, 0) and (w, h) on the shared paper. For example,
// Shape<DBox>(1000, 400) gives the box whose radius is clamped to 200 below.
template <class T>
T Shape(int w, int h) {
    return T(&gPaper, {0, 0}, {w, h});
}

}  // namespace

TEST(LineEditor, ShowsStepsAndStores) {
    // Widths are in hundredths of a millimetre and show with two decimals, so the 20 set below
    // reads as "0.20".
    tarnok::DLine line(&gPaper, {0, 0}, {1000, 0});
    line.lineWidth = 20;
    line.color = 0x0000FF;
    line.dashStyle = 3;
    CLineEditor e(line);
    MemoryDialogHost host(e);
    EXPECT_FALSE(host.Exists(ids::kAngle)) << "a line has no rotation group";
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.20");
    EXPECT_EQ(host.GetListSelection(ids::kPenStyle), 3);
    // One spin step adds 0.10 mm, taking 20 to 30, which OK and ApplyTo then store.
    host.Spin(ids::kLineWidthSpin, 1);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.30");
    // The automatic colour comes back as 0, which is black.
    host.ChooseAutomatic(ids::kLineColour);
    host.Select(ids::kPenStyle, 2);
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(line);
    EXPECT_EQ(line.lineWidth, 30);
    EXPECT_EQ(line.color, 0u) << "默认 is black";
    EXPECT_EQ(line.dashStyle, 2);
}

TEST(LineEditor, TypedWidths) {
    // Each row is typed alone into a fresh editor. 1000 mm is the largest width OK takes, and
    // 1000.01 is refused with a balloon on the width box. Smaller values are rounded to
    // hundredths: 0.004 gives 0 and 12.345 gives 1235.
    struct Row {
        const char16_t* typed;
        bool accepted;
        int stored;
    } rows[] = {
        {u"0.004", true, 0}, {u"1000", true, 100000}, {u"1000.01", false, 0}, {u"12.345", true, 1235}};
    for (const Row& r : rows) {
        tarnok::DLine line(&gPaper, {0, 0}, {1000, 0});
        CLineEditor e(line);
        MemoryDialogHost host(e);
        host.Type(ids::kLineWidth, r.typed);
        EXPECT_EQ(host.PressOk(), r.accepted) << r.stored;
        if (r.accepted)
            EXPECT_EQ(e.penWidth, r.stored);
        else
            EXPECT_EQ(host.Balloons().at(0).id, ids::kLineWidth);
    }
}

TEST(BoxEditor, RadiusIsKeptWithinHalfTheSmallerSide) {
    auto box = Shape<tarnok::DBox>(1000, 400);
    CBoxEditor e(box);
    MemoryDialogHost host(e);
    // The radius spin also moves in steps of 0.10 mm, from 0 to "0.10".
    host.Spin(CBoxEditor::kRadiusSpin, 1);
    EXPECT_EQ(host.GetText(CBoxEditor::kRadius), u"0.10");
    host.Spin(ids::kLineWidthSpin, 1);
    EXPECT_EQ(host.GetText(ids::kLineWidth), u"0.30");
    // The editor keeps the 500 that was typed. Only ApplyTo cuts it to half the box's smaller
    // side, which is 400 / 2 = 200.
    host.Type(CBoxEditor::kRadius, u"5.00");
    ASSERT_TRUE(host.PressOk());
    EXPECT_EQ(e.cornerRadius, 500);
    e.ApplyTo(box);
    EXPECT_EQ(box.cornerRadius, 200);
    EXPECT_EQ(box.lineWidth, 30);
}

TEST(OutlineEditors, EllipseAndDiamondBehaveTheSame) {
    auto ellipse = Shape<tarnok::DEllipse>(2000, 1000);
    auto diamond = Shape<tarnok::DDiamond>(2000, 1000);
    CEllipseEditor ee(ellipse);
    CDiamondEditor de(diamond);
    // Both editors are driven through their common COutlineEditor base, so one loop checks that
    // they behave the same.
    for (COutlineEditor* e : {static_cast<COutlineEditor*>(&ee), static_cast<COutlineEditor*>(&de)}) {
        MemoryDialogHost host(*e);
        EXPECT_FALSE(host.Exists(CBoxEditor::kRadius));
        EXPECT_EQ(host.GetColour(ids::kFillColour), win::kNoColor);
        host.Type(ids::kLineWidth, u"0.5");
        // The 180 button writes "180" into the angle box, and the -45 typed next replaces it.
        host.Click(ids::kAngle180);
        EXPECT_EQ(host.GetText(ids::kAngle), u"180");
        host.Type(ids::kAngle, u"-45");
        // colourAnswer is what the host's "other colour" choice returns for the line colour.
        host.colourAnswer = 0x00FF00;
        host.ChooseOther(ids::kLineColour);
        host.ChooseColourOn(ids::kFillColour, 0x0000FF);
        host.Select(ids::kPenStyle, 4);
        ASSERT_TRUE(host.PressOk());
        EXPECT_EQ(e->angle, -45);
        EXPECT_EQ(e->lineWidth, 50);
        EXPECT_EQ(e->lineColour, 0x00FF00u);
        EXPECT_EQ(e->fillColour, 0x0000FFu);
        EXPECT_EQ(e->dashStyle, 4);
    }
    ee.ApplyTo(ellipse);
    de.ApplyTo(diamond);
    EXPECT_EQ(ellipse.angle, diamond.angle);
    EXPECT_EQ(ellipse.fillColor, diamond.fillColor);
    EXPECT_EQ(CDiamondEditor(diamond).Layout().headerTitle, u"菱形对象");
}

TEST(OutlineEditors, AngleBoxKeepsItsRange) {
    auto box = Shape<tarnok::DBox>(1000, 1000);
    box.angle = 30;
    CBoxEditor e(box);
    MemoryDialogHost host(e);
    EXPECT_EQ(host.GetText(ids::kAngle), u"30");
    EXPECT_EQ(host.SpinRange(ids::kAngleSpin), (std::pair{-360, 360}));
    // 720 lies outside the spin's range of -360 to 360. Cancel keeps the editor's angle at 30,
    // while OK in a second editor clamps it to 360.
    host.Type(ids::kAngle, u"720");
    host.Click(ids::kCancel);
    EXPECT_EQ(e.angle, 30) << "Cancel hands nothing back";
    CBoxEditor again(box);
    MemoryDialogHost h2(again);
    h2.Type(ids::kAngle, u"720");
    ASSERT_TRUE(h2.PressOk());
    EXPECT_EQ(again.angle, 360);
}

TEST(PathEditor, ColoursAndAngle) {
    // A path's own fillColor shows in the line-colour control, and the fill-colour control writes
    // backgroundColor. So after OK, fillColor is still 0x112233 and backgroundColor becomes white.
    tarnok::DPath path(&gPaper, {0, 0});
    path.fillColor = 0x112233;
    CPathEditor e(path);
    MemoryDialogHost host(e);
    EXPECT_EQ(host.GetColour(ids::kLineColour), 0x112233u);
    EXPECT_EQ(host.GetColour(ids::kFillColour), win::kNoColor);
    // A path editor has no line-width box.
    EXPECT_FALSE(host.Exists(ids::kLineWidth));
    host.ChooseColourOn(ids::kFillColour, 0xFFFFFF);
    host.Click(ids::kAngle90);
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(path);
    EXPECT_EQ(path.fillColor, 0x112233u);
    EXPECT_EQ(path.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(path.angle, 90);
}

namespace {

// Writes a solid-coloured PNG of w by h pixels to the temporary directory and returns its path.
// The process id in the file name keeps parallel test runs apart. The caller removes the file.
std::string WritePng(int w, int h) {
    auto path =
        std::filesystem::temp_directory_path() / ("editors-picture-" + std::to_string(::getpid()) + ".png");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path.string();
}

// Widens one byte to one char16_t, which keeps ASCII paths as they are.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

TEST(ImageEditor, DataSourceCheckAndName) {
    tarnok::DImage image(&gPaper);
    image.printable = 0;
    LabelFields fields{{u"品名", u"商品名称"}};
    // The 0 in printable shows as the "not printed" box being ticked.
    CImageEditor e(1, fields, image);
    MemoryDialogHost host(e);
    EXPECT_FALSE(host.GetCheck(ids::kDataSourceCheck));
    EXPECT_FALSE(host.IsEnabled(ids::kDataSourceName));
    EXPECT_FALSE(host.IsEnabled(ids::kPickDataField));
    EXPECT_TRUE(host.GetCheck(CImageEditor::kNotPrinted));
    host.Click(ids::kDataSourceCheck);
    EXPECT_TRUE(host.IsEnabled(ids::kDataSourceName));
    EXPECT_TRUE(host.IsEnabled(ids::kPickDataField));
    // Ticking the data-source box enables the name and the picker. An empty name then stops OK
    // with a message rather than a balloon.
    EXPECT_FALSE(host.PressOk());
    EXPECT_EQ(host.Messages(), std::vector<std::u16string>{u"数据源名称不能为空！"});

    DataFieldRequest seen;
    // The picker is swapped in only around the click and then put back, so later code sees the
    // earlier picker. It receives the typed name and the field list, and its answer replaces the
    // name.
    DataFieldPicker previous = SetDataFieldPicker([&](const DataFieldRequest& r, std::u16string& chosen) {
        seen = r;
        chosen = u"图片路径";
        return true;
    });
    host.Type(ids::kDataSourceName, u"旧");
    host.Click(ids::kPickDataField);
    SetDataFieldPicker(previous);
    EXPECT_EQ(seen.current, u"旧");
    EXPECT_EQ(seen.fields.at(0).name, u"品名");
    // Unticking "not printed" makes the stored printable 1.
    host.Click(CImageEditor::kNotPrinted);
    ASSERT_TRUE(host.PressOk());
    e.ApplyTo(image, 1.0f, 203);
    EXPECT_EQ(image.dataSource, u"图片路径");
    EXPECT_EQ(image.printable, 1);

    // Clearing the box unbinds the picture.
    CImageEditor e2(1, {}, image);
    MemoryDialogHost h2(e2);
    EXPECT_TRUE(h2.GetCheck(ids::kDataSourceCheck));
    EXPECT_EQ(h2.GetText(ids::kDataSourceName), u"图片路径");
    h2.Click(ids::kDataSourceCheck);
    ASSERT_TRUE(h2.PressOk());
    EXPECT_EQ(e2.dataSource, u"");
}

TEST(ImageEditor, NewPictureIsSizedAtTheZoomAndOnlyTakenOnOk) {
    std::string png = WritePng(203, 406);
    tarnok::DImage image(&gPaper);
    image.width = 777;
    image.height = 888;
    CImageEditor e(1, {}, image);
    {
        MemoryDialogHost host(e);
        host.openFileAnswer = u"/nonexistent/picture.png";
        host.Click(CImageEditor::kChoosePicture);
        EXPECT_EQ(host.Messages(), std::vector<std::u16string>{u"图片加载失败！"});
        EXPECT_EQ(e.Picture(), nullptr);
        host.openFileAnswer = Wide(png);
        host.Click(CImageEditor::kChoosePicture);
        ASSERT_NE(e.Picture(), nullptr);
        // A successful load repaints the preview once. A failed load shows "图片加载失败！" and keeps
        // whatever picture was loaded before.
        EXPECT_EQ(host.Repaints(), 1);
        const Gdiplus::Bitmap* first = e.Picture();
        host.openFileAnswer = u"/nonexistent/other.png";
        host.Click(CImageEditor::kChoosePicture);
        EXPECT_EQ(e.Picture(), first) << "a failed load keeps the earlier choice";
        EXPECT_EQ(host.openFileRequests.at(0).filter, CImageEditor::kPictureFilter);
        EXPECT_EQ(host.openFileRequests.at(0).defaultExtension, u"bmp");
        ASSERT_TRUE(host.PressOk());
    }
    // Size is pixels ÷ dpi ÷ zoom, in hundredths of a millimetre. Width: 203 / 203 / 2 = 0.5 inch
    // = 1270. Height: 406 px gives 2540.
    e.ApplyTo(image, 2.0f, 203);
    std::filesystem::remove(png);
    EXPECT_EQ(image.width, 1270) << "203 px at zoom 2 on a 203-dpi label is half an inch";
    EXPECT_EQ(image.height, 2540);
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(image.bitmap->GetWidth(), 203u);
    EXPECT_EQ(e.Picture(), nullptr) << "the element owns it now";
}
