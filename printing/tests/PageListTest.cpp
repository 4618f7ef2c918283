// The page list on the fake host: tile geometry, scrolling, what a tile shows
// (probed pixel by pixel and decoded), double clicks and the bounded caches.

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/framework/FakeUIHost.h"
#include "platform/gdiplus/GdiPlus.h"
#include "printing/LruCache.h"
#include "printing/UIBasePrint.h"
#include "printing/tests/PrintRunTestSupport.h"
#include "ui/UIManager.h"

namespace {

using namespace tarnok;
using runtest::Bytes;

COLORREF Px(gdi::CDC* dc, int x, int y) {
    Gdiplus::Color c;
    dc->GetBitmap()->GetPixel(x, y, &c);
    return c.ToCOLORREF();
}

// Counts pixels of the rectangle that are close to colour.
int CountNear(gdi::CDC* dc, RECT r, COLORREF colour, int tolerance = 40) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = Px(dc, x, y);
            if (std::abs(win::GetRValue(c) - win::GetRValue(colour)) < tolerance &&
                std::abs(win::GetGValue(c) - win::GetGValue(colour)) < tolerance &&
                std::abs(win::GetBValue(c) - win::GetBValue(colour)) < tolerance)
                ++n;
        }
    return n;
}

struct Clicks : OnDataItemDbClickListener {
    void OnDataItemDbClick(UIControl*, int index) override { indices.push_back(index); }
    std::vector<int> indices;
};

class PageListTest : public ::testing::Test {
protected:
    // The list is the root of the tree; w x h is the whole control, scroll bar included.
    void Make(int w, int h) {
        host = std::make_unique<framework::FakeUIHost>(w, h);
        manager.SetHostWindow(host.get());
        list = new UIBasePrint(&manager);
        manager.SetRoot(list);
        host->Resize(w, h);
    }
    void TearDown() override {
        delete list;
        manager.SetHostWindow(nullptr);
    }
    void Load(const vmq::Image& image, const std::string& rows) {
        const std::vector<uint8_t> bytes = Bytes(image);
        ASSERT_EQ(0, list->LoadLabel(bytes.data(), bytes.size()));
        ASSERT_EQ(0, list->Pages().ParsePrintData(rows.data(), static_cast<int>(rows.size())));
        list->ItemsChanged();
    }
    // The tile content's rectangle of item index in host pixels.
    RECT Content(int index) const {
        const POINT o = list->TileOrigin(index);
        return RECT{o.x + 5, o.y + 3, o.x + list->TileWidth() - 5, o.y + list->TileHeight() - 8};
    }
    static std::string Rows(int n) {
        std::string rows = "[";
        for (int i = 0; i < n; ++i)
            rows += std::string(i ? "," : "") + "{\"A\":\"" + std::to_string(i) + "\"}";
        return rows + "]";
    }

    UIManager manager;
    std::unique_ptr<framework::FakeUIHost> host;
    UIBasePrint* list = nullptr;
};

vmq::Image Sheet(int columns, int rows, int w, int h, int gap) {
    vmq::Image image = runtest::Label(columns, rows);
    image.paper.labelWidth = w;
    image.paper.labelHeight = h;
    image.paper.columnGap = gap;
    image.paper.rowGap = gap;
    return image;
}

TEST_F(PageListTest, TileSizesFollowTheSheetWithWindowsRounding) {
    // 2 x 3 labels of 6000 x 4000, gaps 200: the sheet is 12200 x 12400 units.
    Make(410 + UIBasePrint::kScrollBarWidth, 300);
    list->SetFitWholePage(false);
    Load(Sheet(2, 3, 6000, 4000, 200), Rows(1));
    EXPECT_EQ(410, list->TileWidth());
    // 11 + MulDiv(400, 12400, 12200): 406.56 rounds to 407, where truncation would give 406.
    EXPECT_EQ(418, list->TileHeight());

    // Fit-whole-page: MulDiv(300 - 11, 12200, 12400) = 284.3 -> 284, one page per screen.
    list->SetFitWholePage(true);
    EXPECT_EQ(294, list->TileWidth());
    EXPECT_EQ(300, list->TileHeight());
    EXPECT_EQ((410 - 294) / 2, list->TileOrigin(0).x);

    // A landscape sheet much wider than the list keeps the width fit even in fit mode.
    Load(Sheet(1, 1, 40000, 2000, 0), Rows(3));
    EXPECT_EQ(410, list->TileWidth());
    EXPECT_EQ(11 + win::MulDiv(400, 2000, 40000), list->TileHeight());
    EXPECT_EQ(list->TileHeight(), list->TileOrigin(1).y - list->TileOrigin(0).y);
}

TEST_F(PageListTest, ZeroSizeAndAbsurdPapersAreRefusedAtLoad) {
    Make(400, 300);
    struct Case {
        const char* why;
        int w, h, columns, rows;
    } cases[] = {
        {"zero width", 0, 2000, 1, 1},
        {"negative height", 4000, -5, 1, 1},
        {"wider than 100 inches", kMaxLabelUnits + 1, 2000, 1, 1},
    };
    for (const Case& c : cases) {
        vmq::Image image = Sheet(c.columns, c.rows, c.w, c.h, 0);
        const std::vector<uint8_t> bytes = Bytes(image);
        EXPECT_EQ(-1, list->LoadLabel(bytes.data(), bytes.size())) << c.why;
        EXPECT_FALSE(list->Pages().IsLoaded()) << c.why;
        host->Paint();  // nothing to draw, and nothing divides by zero
    }
    const std::vector<uint8_t> garbage{1, 2, 3};
    EXPECT_EQ(-1, list->LoadLabel(garbage.data(), garbage.size()));

    // More labels than any sheet holds come in with the reader's bound.
    const std::vector<uint8_t> huge = Bytes(Sheet(vmq::kMaxSheetSide + 1, 1000, 4000, 2000, 0));
    ASSERT_EQ(0, list->LoadLabel(huge.data(), huge.size()));
    EXPECT_EQ(list->Paper().columns, vmq::kMaxSheetSide);
    EXPECT_EQ(list->Paper().rows, vmq::kMaxSheetCells / vmq::kMaxSheetSide);
}

TEST_F(PageListTest, ScrollBarThumbWheelAndVisibleRange) {
    Make(400, 300);
    list->SetFitWholePage(false);
    // One page shorter than the list: no thumb, the wheel is not taken.
    Load(Sheet(1, 1, 4000, 2000, 0), Rows(1));
    EXPECT_FALSE(list->HasThumb());
    POINT p{100, 100};
    EXPECT_FALSE(list->OnMouseWheel(0, -120, &p));

    Load(Sheet(1, 1, 4000, 2000, 0), Rows(40));
    const int tileH = list->TileHeight();  // 11 + MulDiv(373, 2000, 4000) = 198
    ASSERT_EQ(198, tileH);
    const int contentH = 40 * tileH, trackLen = 300 - 34;
    ASSERT_TRUE(list->HasThumb());
    // MulDiv(300, 266, 7920) = 10: held at the 16-pixel minimum.
    EXPECT_EQ(10, win::MulDiv(300, trackLen, contentH));
    EXPECT_EQ(16, list->ThumbRect().Height());
    EXPECT_EQ(0, list->FirstVisibleItem());
    EXPECT_EQ(1, list->LastVisibleItem());

    // Wheel down (negative delta): the thumb moves 10 pixels, the content follows by the ratio.
    EXPECT_TRUE(list->OnMouseWheel(0, -120, &p));
    EXPECT_EQ(17 + 10, list->ThumbRect().top);
    const int thumbLen = list->ThumbRect().Height();
    EXPECT_EQ(-win::MulDiv(10, contentH - 300, trackLen - thumbLen), list->ContentTop());
    EXPECT_TRUE(list->OnMouseWheel(0, 120, &p));
    EXPECT_EQ(0, list->ContentTop());

    // Dragging the thumb to the bottom of the track shows the last page, and no further.
    host->Press(390, list->ThumbRect().top + 2);
    EXPECT_EQ(UIBasePrint::kPressThumb, list->PressedPart());
    host->Move(390, 1000);
    host->Release(390, 1000);
    EXPECT_EQ(300 - 17, list->ThumbRect().bottom);
    EXPECT_EQ(300 - contentH, list->ContentTop());
    EXPECT_EQ(39, list->LastVisibleItem());
    EXPECT_EQ(38, list->FirstVisibleItem());

    // The arrows step 10 pixels; the up arrow at the top does nothing.
    host->Click(390, 5);
    EXPECT_EQ(300 - 17 - 10, list->ThumbRect().bottom);
}

TEST_F(PageListTest, OnlyVisibleTilesAreDrawnAndTheirPicturesStayWithinBudget) {
    Make(400, 300);
    list->SetFitWholePage(false);
    Load(Sheet(1, 1, 4000, 2000, 0), Rows(5000));
    host->Paint();
    EXPECT_EQ(2, list->TilesRendered());
    host->Paint();
    EXPECT_EQ(2, list->TilesRendered()) << "a repaint takes the cached pictures";
    POINT p{100, 100};
    for (int i = 0; i < 200; ++i) {
        list->OnMouseWheel(0, -120, &p);
        host->Paint();
    }
    EXPECT_LE(list->TileCacheBytes(), UIBasePrint::kTileCacheBytes);
    EXPECT_LT(list->TilesRendered(), 5000);
}

TEST(LruCacheTest, EvictsTheLeastRecentlyUsedPastTheBudget) {
    LruCache<int, std::string> cache(10);
    cache.Put(1, "a", 4);
    cache.Put(2, "b", 4);
    ASSERT_NE(nullptr, cache.Find(1));  // 1 is now the most recent
    cache.Put(3, "c", 4);               // 12 > 10: 2 goes
    EXPECT_EQ(nullptr, cache.Find(2));
    EXPECT_EQ("a", *cache.Find(1));
    EXPECT_EQ(8u, cache.Cost());
    cache.Put(4, "big", 50);  // alone above the budget: kept, everything else goes
    EXPECT_EQ(1u, cache.Size());
    EXPECT_EQ("big", *cache.Find(4));
}

// What a tile shows, probed in its content.
class TilePixelTest : public PageListTest {
protected:
    void SetUp() override {
        Make(640 + UIBasePrint::kScrollBarWidth, 700);
        list->SetFitWholePage(false);
    }
};

TEST_F(TilePixelTest, EmptyCellOfASheetStaysLightGrey) {
    // Three records on a 2 x 2 sheet: the fourth cell is never drawn.
    Load(Sheet(2, 2, 4000, 2000, 200), "[{\"A\":\"1\"},{\"A\":\"2\"},{\"A\":\"3\"}]");
    ASSERT_EQ(1u, list->Pages().ItemCount());
    auto frame = host->Paint();
    const RECT c = Content(0);
    // Centres of the four cells (the sheet is 8200 x 4200 units, the content 620 wide).
    const double s = static_cast<double>(c.right - c.left) / 8200;
    auto centre = [&](int col, int row) {
        return POINT{c.left + static_cast<int>((4200 * col + 2000) * s),
                     c.top + static_cast<int>((2200 * row + 1000) * s)};
    };
    const POINT filled = centre(1, 0), empty = centre(1, 1);
    EXPECT_EQ(win::RGB(255, 255, 255), Px(frame.get(), filled.x, filled.y))
        << "a drawn cell is the paper colour";
    EXPECT_EQ(kTileEmptyCell, Px(frame.get(), empty.x, empty.y));
}

TEST_F(TilePixelTest, StatusTextsAreOutlinedGreenOrRed) {
    Load(Sheet(1, 1, 4000, 2000, 0), Rows(3));
    auto& items = list->Pages().Items();
    items[0].status = PrintItem::kPrinted;
    items[1].status = PrintItem::kFailed;
    items[1].message = u"缺纸";
    list->ItemsChanged();
    auto frame = host->Paint();
    auto statusArea = [&](int index) {
        const RECT c = Content(index);
        return RECT{c.left + 15, c.top + 15, c.left + 120, c.top + 45};
    };
    const COLORREF green = kStatusPrintedOutline, red = kStatusFailedOutline;
    // Item 0 is the only one on screen at first: its green outline, and no red.
    EXPECT_GT(CountNear(frame.get(), statusArea(0), green, 30), 20);
    EXPECT_EQ(0, CountNear(frame.get(), statusArea(0), red, 30));
    // Scroll item 1 into view.
    for (int i = 0; i < 40 && list->FirstVisibleItem() < 1; ++i) {
        POINT p{10, 10};
        list->OnMouseWheel(0, -120, &p);
    }
    list->ScrollThumbBy(1000);
    frame = host->Paint();
    const int last = list->LastVisibleItem();
    ASSERT_EQ(2, last);
    EXPECT_GT(CountNear(frame.get(), statusArea(1), red, 30), 20);
    EXPECT_EQ(0, CountNear(frame.get(), statusArea(2), red, 30)) << "a new page shows no status";
    EXPECT_EQ(0, CountNear(frame.get(), statusArea(2), green, 30));
}

TEST_F(TilePixelTest, UnboundFieldShowsItsDefaultOnlyWhenAsked) {
    vmq::Image image = Sheet(1, 1, 4000, 2000, 0);
    runtest::Text(image, "Missing", 600).content = "DEFAULT";
    Load(image, "[{\"A\":\"1\"}]");
    const RECT c = Content(0);
    const RECT textArea{c.left + 2, c.top + (c.bottom - c.top) / 4, c.left + (c.right - c.left) * 3 / 4,
                        c.top + (c.bottom - c.top) * 3 / 5};
    auto frame = host->Paint();
    EXPECT_EQ(0, CountNear(frame.get(), textArea, win::RGB(0, 0, 0), 60))
        << "no record value, no default: absent";
    ASSERT_TRUE(list->SetPrintDefaultValues(true));
    frame = host->Paint();
    EXPECT_GT(CountNear(frame.get(), textArea, win::RGB(0, 0, 0), 60), 30)
        << "the element's own content shows";
}

TEST_F(TilePixelTest, BoundBarcodeDecodesAndAnInvalidValueLeavesItOut) {
    vmq::Image image = Sheet(1, 1, 4000, 2000, 0);
    vmq::Barcode1DRecord& code = runtest::Code128(image, "No", 400);
    code.symbology = "EAN 13";
    code.narrowWidth = 2;
    code.x = 800;  // room for the quiet zones
    code.symbolHeight = 1200;
    Load(image, "[{\"No\":\"5901234123457\"},{\"No\":\"ABC\"}]");
    auto frame = host->Paint();
    auto decode = [&](int index) {
        const RECT c = Content(index);
        std::vector<uint8_t> grey;
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x) grey.push_back(win::GetGValue(Px(frame.get(), x, y)));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::EAN13);
        hints.setTryHarder(true);
        const ZXing::Result r = ZXing::ReadBarcode(
            ZXing::ImageView(grey.data(), c.right - c.left, c.bottom - c.top, ZXing::ImageFormat::Lum),
            hints);
        return r.isValid() ? r.text() : std::string("<unread>");
    };
    EXPECT_EQ("5901234123457", decode(0)) << "the record's value with its check digit";
    list->ScrollThumbBy(1000);
    frame = host->Paint();
    const RECT c = Content(1);
    const RECT body{c.left + 2, c.top + 2, c.right - 100, c.bottom - 2};
    EXPECT_EQ("<unread>", decode(1));
    EXPECT_EQ(0, CountNear(frame.get(), body, win::RGB(0, 0, 0), 60))
        << "letters in EAN 13: no barcode at all";
}

std::vector<uint8_t> SolidPng(COLORREF colour) {
    Gdiplus::Bitmap bitmap(8, 8, Gdiplus::PixelFormat24bppRGB);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bitmap.SetPixel(
                x, y, Gdiplus::Color(win::GetRValue(colour), win::GetGValue(colour), win::GetBValue(colour)));
    std::vector<uint8_t> png;
    bitmap.SaveToMemory(png, "image/png");
    return png;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    std::string out;
    Base64Encode(bytes.data(), static_cast<int>(bytes.size()), out);
    return out;
}

TEST_F(TilePixelTest, BoundPicturesShowTheirOwnFieldsOrTheirOwnPicture) {
    vmq::Image image = Sheet(1, 1, 4000, 2000, 0);
    const COLORREF red = win::RGB(255, 0, 0), blue = win::RGB(0, 0, 255), green = win::RGB(0, 160, 0);
    for (auto [x, field] : {std::pair{200, "Red"}, std::pair{2200, "Blue"}}) {
        vmq::PictureRecord p;
        p.x = x;
        p.y = 200;
        p.width = 1600;
        p.height = 1600;
        p.dataSource = field;
        p.png = SolidPng(green);  // the element's own picture
        image.records.push_back(vmq::Record{vmq::RecordType::Picture, p});
    }
    Load(image, "[{\"Red\":\"" + Base64(SolidPng(red)) + "\",\"Blue\":\"" + Base64(SolidPng(blue)) +
                    "\"},{\"Red\":\"not an image\"}]");
    auto frame = host->Paint();
    const RECT c = Content(0);
    const double s = static_cast<double>(c.right - c.left) / 4000;
    auto at = [&](int unitsX) {
        return Px(frame.get(), c.left + static_cast<int>(unitsX * s), c.top + static_cast<int>(1000 * s));
    };
    EXPECT_EQ(red, at(1000));
    EXPECT_EQ(blue, at(3000));
    list->ScrollThumbBy(1000);
    frame = host->Paint();
    const RECT c1 = Content(1);
    auto at1 = [&](int unitsX) {
        return Px(frame.get(), c1.left + static_cast<int>(unitsX * s), c1.top + static_cast<int>(1000 * s));
    };
    EXPECT_EQ(green, at1(1000)) << "a value that is no image: the element's own picture";
    EXPECT_EQ(green, at1(3000)) << "no value at all: the element's own picture";
}

TEST_F(PageListTest, DoubleClickReportsThePageOnlyForLabelsWithInputs) {
    Make(400, 300);
    list->SetFitWholePage(false);
    Clicks clicks;
    list->SetOnDataItemDbClickListener(&clicks);
    Load(Sheet(1, 1, 4000, 2000, 0), Rows(4));
    host->DoubleClick(100, 250);
    EXPECT_TRUE(clicks.indices.empty()) << "no form inputs";

    vmq::Image image = Sheet(1, 1, 4000, 2000, 0);
    runtest::Text(image, "A").formInput = true;
    Load(image, Rows(4));
    host->DoubleClick(100, 250);  // the second tile (198 high)
    host->DoubleClick(390, 150);  // the track beside the thumb: the item at that height
    host->DoubleClick(390, 5);    // the up arrow: ignored
    EXPECT_EQ((std::vector<int>{1, 0}), clicks.indices);
}

}  // namespace
