// Barcode elements: sizes in dots, resizing by steps, binding, and drawn
// symbols that a real decoder reads back.
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/DAction.h"
#include "core/DBarcode.h"
#include "core/DBarcodeSymbols.h"
#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "core/tests/ModelCanvas.h"

using namespace tarnok;
using tarnok::test::Canvas;

namespace {

DBarcode Code(DPaper* paper, const char16_t* symbology, const char16_t* content, int narrow, int quiet = 0) {
    DBarcode b(paper);
    b.symbology = symbology;
    b.content = content;
    b.narrowWidth = narrow;
    b.symbolHeight = 1000;
    b.quietZone = quiet;
    b.Regenerate();
    return b;
}

DBarcode2D Code2D(DPaper* paper, const char16_t* symbology, const char16_t* content, int mag) {
    DBarcode2D b(paper);
    b.symbology = symbology;
    b.content = content;
    b.magnificationX = b.magnificationY = mag;
    b.Regenerate(true);
    return b;
}

// Draws the element at the scale on a white page and decodes it.
std::string DrawAndDecode(const DElement& e, float scale, ZXing::BarcodeFormat format) {
    RECT r = e.Rect();
    int w = static_cast<int>((r.right + 200) * scale) + 40,
        h = static_cast<int>((r.bottom + 200) * scale) + 40;
    Canvas c(w, h);
    e.Draw(*c.g, false, scale);
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, w, h);
    c.bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data);
    ZXing::ImageView view(static_cast<const uint8_t*>(data.Scan0), w, h, ZXing::ImageFormat::BGR,
                          data.Stride);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    c.bitmap->UnlockBits(&data);
    return result.isValid() ? result.text() : std::string("<no symbol>");
}

}  // namespace

TEST(ModelBarcode, MinimumHeightIsTheTextHeightInNarrowWidths) {
    DPaper paper;
    struct Case {
        int narrow, lfHeight, expected;
    } cases[] = {{2, 9, 225}, {2, 12, 300}, {2, 6, 225}, {2, 21, 225}, {2, 20, 500}, {1, 7, 88}, {0, 9, 0}};
    for (const Case& c : cases) {
        DBarcode b(&paper);
        b.narrowWidth = c.narrow;
        b.font.lfHeight = c.lfHeight;
        EXPECT_EQ(b.GetMinHeight(), c.expected) << c.narrow << "/" << c.lfHeight;
    }
    DBarcode b(&paper);
    b.narrowWidth = 2;
    EXPECT_TRUE(b.SetHeight(100));
    EXPECT_EQ(b.symbolHeight, 225);
    EXPECT_FALSE(b.SetHeight(225));
    EXPECT_FALSE(b.SetHeight(10));
}

// Bar heights are bounded as narrow widths are: the tallest one still draws,
// and its size with quiet zones and text stays positive (INT_MAX once gave a
// negative height).
TEST(ModelBarcode, BarHeightIsBoundedWhateverTheSetter) {
    DPaper paper;
    DBarcode b(&paper);
    b.symbology = u"Code 128";
    b.content = u"AB";
    b.narrowWidth = 2;
    b.quietZone = 1000;
    b.showText = true;
    EXPECT_TRUE(b.SetHeight(INT_MAX));
    EXPECT_EQ(b.symbolHeight, DBarcode::kMaxSymbolHeight);
    EXPECT_TRUE(b.HasSymbol());
    EXPECT_GT(b.height, DBarcode::kMaxSymbolHeight + 2000);
    EXPECT_FALSE(b.SetHeight(DBarcode::kMaxSymbolHeight + 1));

    DBarcode resized(&paper);
    resized.symbology = u"Code 128";
    resized.content = u"AB";
    resized.narrowWidth = 2;
    resized.Regenerate();
    const RECT huge{0, 0, resized.width, INT_MAX / 2};
    resized.SetRect(&huge);
    EXPECT_EQ(resized.symbolHeight, DBarcode::kMaxSymbolHeight);
    EXPECT_GT(resized.height, 0);

    DBarcode configured(&paper);
    configured.Configure(u"AB", u"Code 128", 2, INT_MAX, 1000, 1, 2.0f, false, true, false, false, false,
                         nullptr);
    EXPECT_EQ(configured.symbolHeight, DBarcode::kMaxSymbolHeight);
    EXPECT_GT(configured.height, 0);
}

TEST(ModelBarcode, TwoDimensionalSizesAndMagnifications) {
    DPaper paper;
    DBarcode2D b(&paper);
    b.quietZone = 10;
    b.UpdateSize();
    EXPECT_EQ(b.width, 125 + 20);  // placeholder: 10 modules of 1 dot
    EXPECT_EQ(b.height, 125 + 20);
    b.symbology = u"QR Code";
    b.magnificationX = b.magnificationY = 5;
    EXPECT_TRUE(b.SetMagnificationX(0));
    EXPECT_EQ(b.magnificationX, 1);
    EXPECT_FALSE(b.SetMagnificationX(1));
    EXPECT_TRUE(b.SetMagnificationX(250));
    EXPECT_EQ(b.magnificationX, 100);
    EXPECT_EQ(b.magnificationY, 100);
    b.symbology = u"pdf 417";
    EXPECT_TRUE(b.SetMagnificationX(3));
    EXPECT_EQ(b.magnificationY, 100);  // PDF 417 keeps the other axis
    EXPECT_TRUE(b.SetMagnificationY(-4));
    EXPECT_EQ(b.magnificationY, 1);
    EXPECT_EQ(b.magnificationX, 3);

    EXPECT_FALSE(b.SetWidth(500));  // only in fixed-size mode
    b.fixedSize = true;
    EXPECT_FALSE(b.SetWidth(0));
    EXPECT_TRUE(b.SetWidth(500));
    EXPECT_NE(b.height, 500);  // PDF 417: the height stays
    b.symbology = u"Data Matrix";
    EXPECT_TRUE(b.SetHeight(700));
    EXPECT_EQ(b.width, 700);
}

TEST(ModelBarcode, ResizingWithoutASymbolNeverDividesByZero) {
    DPaper paper;
    struct Case {
        int narrow, width;
        const char* why;
    } cases[] = {{0, 200, "narrow width 0"},
                 {2, 0, "no symbol, size 0"},
                 {5, 3, "inner width below the narrow width"}};
    for (const Case& c : cases) {
        DBarcode b(&paper);
        b.narrowWidth = c.narrow;
        b.width = c.width;
        b.height = 300;
        for (int kind : {0, 3, 4, 7}) {
            RECT start = b.Rect();
            b.ResizeByHandle(kind, 0, 0, 0, 0, 500, 40, false, start);
            b.ResizeByHandle(kind, 0, 0, 0, 0, -500, -40, false, b.Rect());
        }
        RECT r{0, 0, c.width + 900, 300};
        b.SetRect(&r);
        EXPECT_EQ(b.narrowWidth, c.narrow) << c.why;
    }
    DBarcode2D d(&paper);
    d.magnificationX = 0;  // as a damaged file could hold
    d.magnificationY = 0;
    d.width = 0;
    d.height = 0;
    for (int kind = 0; kind < 8; ++kind) d.ResizeByHandle(kind, 0, 0, 0, 0, 300, 300, false, d.Rect());
    RECT tiny{0, 0, 2, 2};
    d.SetRect(&tiny);
    EXPECT_GE(d.magnificationX, 0);
}

TEST(ModelBarcode, TwoDimensionalMagnificationFromARectangleStaysInRange) {
    DPaper paper;
    DBarcode2D qr = Code2D(&paper, u"QR Code", u"HELLO", 3);
    RECT tiny{0, 0, 5, 5};
    qr.SetRect(&tiny);
    EXPECT_EQ(qr.magnificationX, 1);
    RECT huge{0, 0, 999999, 999999};
    qr.SetRect(&huge);
    EXPECT_EQ(qr.magnificationX, 100);
    EXPECT_EQ(qr.magnificationY, 100);
}

TEST(ModelBarcode, SizeFollowsTheSymbolInDots) {
    DPaper paper;
    DBarcode b = Code(&paper, u"Code 128", u"ABC123", 2, 100);
    ASSERT_TRUE(b.HasSymbol());
    int cols = b.symbol->columns, rows = b.symbol->rows;
    EXPECT_EQ(b.width, 200 + RoundHalfAwayFromZero(cols * 2540.0f / 203));
    EXPECT_EQ(b.height, 200 + RoundHalfAwayFromZero(rows * 2540.0f / 203));
    EXPECT_EQ(rows, RoundHalfAwayFromZero(203 * 1000 / 2540.0f));

    DBarcode2D qr = Code2D(&paper, u"QR Code", u"HELLO", 1);
    ASSERT_TRUE(qr.HasSymbol());
    ASSERT_EQ(qr.symbol->columns, 21);
    EXPECT_EQ(qr.width, 263);
    EXPECT_EQ(qr.height, 263);
    EXPECT_TRUE(qr.SetMagnificationX(3));
    EXPECT_EQ(qr.width, 788);
    EXPECT_EQ(qr.height, 788);
}

TEST(ModelBarcode, ContentIsCheckedAndBoundValuesNeverLeaveAStaleSymbol) {
    DPaper paper;
    DBarcode ean = Code(&paper, u"EAN 13", u"690123456789", 2);
    ASSERT_TRUE(ean.HasSymbol());
    auto old = ean.symbol;
    EXPECT_FALSE(ean.SetContent(u"ABCDEFGHIJKL"));
    EXPECT_EQ(ean.symbol, old);
    EXPECT_EQ(ean.content, u"690123456789");
    EXPECT_FALSE(ean.SetContent(u"690123456789"));

    // Print-time binding: record 2 holds a value the symbology refuses.
    EXPECT_TRUE(ean.SetBoundContent(u"letters"));
    EXPECT_FALSE(ean.HasSymbol());
    EXPECT_EQ(ean.width, 0);
    Canvas c(400, 200);
    ean.Draw(*c.g, false, 0.1f);
    EXPECT_EQ(c.DarkCount(0, 0, 400, 200), 0);
    EXPECT_TRUE(ean.SetBoundContent(u"400638133393"));
    EXPECT_TRUE(ean.HasSymbol());

    DBarcode2D qr = Code2D(&paper, u"QR Code", u"HELLO", 2);
    qr.qrVersion = 1;
    qr.qrAutoExtend = false;
    ASSERT_TRUE(qr.Regenerate(false));
    const std::u16string tooLong(200, u'x');  // for version 1
    // A designer edit the encoder refuses keeps the code the user had.
    old = qr.symbol;
    EXPECT_TRUE(qr.SetContent(tooLong.c_str()));
    EXPECT_EQ(qr.symbol, old);
    EXPECT_TRUE(qr.HasSymbol());
    ASSERT_TRUE(qr.SetContent(u"HELLO"));
    EXPECT_TRUE(qr.SetBoundContent(tooLong.c_str()));
    EXPECT_FALSE(qr.HasSymbol());
}

TEST(ModelBarcode, RightHandleStepsTheNarrowWidth) {
    DPaper paper;
    struct Case {
        int startNarrow;
        double steps;
        int expected;
        const char* why;
    } cases[] = {
        {2, 0.45, 2, "less than half a step changes nothing"},
        {2, 1.0, 3, "one step"},
        {9, 3.0, 10, "never above 10"},
        {2, -5.0, 1, "never below 1"},
        {3, -1.0, 2, "one step in"},
    };
    for (const Case& c : cases) {
        DBarcode e = Code(&paper, u"Code 128", u"ABC123", c.startNarrow);
        int u = e.width / c.startNarrow;
        RECT start = e.Rect();
        e.BeginResize(start);
        e.ResizeByHandle(kHandleRight, 0, 0, 0, 0, static_cast<int>(c.steps * u), 0, false, start);
        e.EndResize(start);
        EXPECT_EQ(e.narrowWidth, c.expected) << c.why;
        EXPECT_EQ(e.x, start.left) << c.why;
        EXPECT_TRUE(e.HasSymbol()) << c.why;
    }
}

TEST(ModelBarcode, CopiesShareTheSymbolUntilTheyRegenerate) {
    DPaper paper;
    DElementMap map;
    auto b = std::make_unique<DBarcode>(Code(&paper, u"Code 39", u"ABC", 2));
    auto shared = b->symbol;
    DBarcode copy(*b);
    EXPECT_EQ(copy.symbol, shared);
    copy.SetContent(u"XYZ");
    EXPECT_NE(copy.symbol, shared);
    EXPECT_EQ(b->symbol, shared);
    int id = b->id;
    map[id] = std::move(b);
    DAction action;
    action.Capture(paper, map);
    action.Restore(paper, map);
    auto& restored = static_cast<DBarcode&>(*map[id]);
    EXPECT_TRUE(restored.HasSymbol());
    EXPECT_EQ(restored.content, u"ABC");
}

TEST(ModelBarcode, ContentTooLongToSizeGetsNoSymbolOnEveryPath) {
    // 2000 digits at the widest bars would be kilometres of code: no symbol, the
    // quiet zone as its size, and an undo must give back that same element (it
    // once rebuilt the code the reader had refused, changing the saved width).
    DPaper paper;
    DElementMap map;
    const std::u16string digits(2000, u'7');
    auto fits = std::make_unique<DBarcode>(Code(&paper, u"Code 128", digits.c_str(), 1, 100));
    EXPECT_TRUE(fits->HasSymbol());
    EXPECT_GT(fits->width, 200);
    auto huge = std::make_unique<DBarcode>(Code(&paper, u"Code 128", digits.c_str(), 255, 100));
    EXPECT_FALSE(huge->HasSymbol());
    EXPECT_EQ(huge->width, 200);
    EXPECT_EQ(huge->height, 200);
    int id = huge->id;
    map[id] = std::move(huge);
    DAction action;
    action.Capture(paper, map);
    action.Restore(paper, map);
    auto& restored = static_cast<DBarcode&>(*map[id]);
    EXPECT_FALSE(restored.HasSymbol());
    EXPECT_EQ(restored.width, 200);
    EXPECT_EQ(restored.height, 200);
}
TEST(ModelBarcode, DrawnSymbolsDecodeToTheirContent) {
    DPaper paper;
    const float scale = 2 * 203.0f / 2540;  // two pixels per printer dot
    struct Case1D {
        const char16_t* symbology;
        const char16_t* content;
        ZXing::BarcodeFormat format;
        std::string expected;
    } codes[] = {
        {u"Code 128", u"ABC-123", ZXing::BarcodeFormat::Code128, "ABC-123"},
        {u"Code 39", u"TARNOK 1", ZXing::BarcodeFormat::Code39, "TARNOK 1"},
        {u"EAN 13", u"690123456789", ZXing::BarcodeFormat::EAN13, "6901234567892"},
        {u"Interleaved 2 of 5", u"1234567", ZXing::BarcodeFormat::ITF, "12345670"},
    };
    for (const Case1D& c : codes) {
        DBarcode b = Code(&paper, c.symbology, c.content, 2, 300);
        b.autoCheckDigit = std::u16string(c.symbology) != u"Code 39";
        b.Regenerate();
        b.x = 100;
        b.y = 100;
        ASSERT_TRUE(b.HasSymbol()) << WideStringToUtf8(c.symbology);
        EXPECT_EQ(DrawAndDecode(b, scale, c.format), c.expected) << WideStringToUtf8(c.symbology);
    }
    struct Case2D {
        const char16_t* symbology;
        const char16_t* content;
        ZXing::BarcodeFormat format;
    } codes2[] = {
        {u"QR Code", u"https://example.com/标签?id=42", ZXing::BarcodeFormat::QRCode},
        {u"PDF 417", u"PDF417 label 0042", ZXing::BarcodeFormat::PDF417},
        {u"Data Matrix", u"Data Matrix 2026", ZXing::BarcodeFormat::DataMatrix},
    };
    for (const Case2D& c : codes2) {
        DBarcode2D b = Code2D(&paper, c.symbology, c.content, 3);
        b.quietZone = 200;
        b.UpdateSize();
        b.x = 100;
        b.y = 100;
        ASSERT_TRUE(b.HasSymbol()) << WideStringToUtf8(c.symbology);
        EXPECT_EQ(DrawAndDecode(b, scale, c.format), WideStringToUtf8(c.content))
            << WideStringToUtf8(c.symbology);
    }
    // Rotated and in fixed-size mode too.
    DBarcode2D fixed = Code2D(&paper, u"QR Code", u"FIXED", 2);
    fixed.fixedSize = true;
    fixed.width = fixed.height = 1500;
    fixed.x = 2000;
    fixed.y = 100;
    fixed.angle = 90;
    EXPECT_EQ(DrawAndDecode(fixed, scale, ZXing::BarcodeFormat::QRCode), "FIXED");
}

TEST(ModelBarcode, TwoDimensionalHandlesStepTheMagnificationAndKeepSquares) {
    DPaper paper;
    struct Case {
        const char16_t* symbology;
        int kind, dxSteps, dySteps;  // in half steps: each half step of drag is one step
        int magX, magY;
        const char* why;
    } cases[] = {
        {u"QR Code", kHandleRight, 1, 0, 3, 3, "half a step rounds to one: the square grows"},
        {u"QR Code", kHandleBottomRight, 1, 4, 6, 6, "a corner follows its larger drag component"},
        {u"QR Code", kHandleLeft, -2, 0, 4, 4, "the left edge grows outward"},
        {u"QR Code", kHandleRight, -40, 0, 1, 1, "never below one dot"},
        {u"PDF 417", kHandleBottom, 0, 2, 2, 4, "PDF 417 changes one axis"},
        {u"PDF 417", kHandleTopLeft, 2, -2, 1, 4, "each axis on its own; never below one dot"},
    };
    for (const Case& c : cases) {
        DBarcode2D b = Code2D(&paper, c.symbology, u"HELLO 2D", 2);
        b.x = 5000;
        b.y = 5000;
        RECT start = b.Rect();
        int stepX = b.width / 2, stepY = b.height / 2;  // one magnification step per axis
        b.ResizeByHandle(c.kind, 0, 0, 0, 0, c.dxSteps * stepX / 2, c.dySteps * stepY / 2, false, start);
        EXPECT_EQ(b.magnificationX, c.magX) << c.why;
        EXPECT_EQ(b.magnificationY, c.magY) << c.why;
    }
}
