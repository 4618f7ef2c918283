// Writes the artwork of the print dialog, its page list and the wait dialog
// (our own pictures) into printing/resources: BITMAP/<id>.png and PNG/<id>.png.
// Run by hand after changing a picture: printing_artwork <printing/resources>.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiDC.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/WinTypes.h"

namespace {

using gdi::CDC;
using win::COLORREF;
using win::RECT;
using win::RGB;

std::string outDir;

void Save(CDC& dc, const std::string& type, int id) {
    std::vector<uint8_t> png;
    dc.GetBitmap()->SaveToMemory(png, "image/png");
    const std::string dir = outDir + "/" + type;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/" + std::to_string(id) + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void Make(int id, int w, int h, const std::function<void(CDC&, Gdiplus::Graphics&)>& draw,
          const char* type = "BITMAP") {
    CDC dc(w, h);
    Gdiplus::Graphics* g = dc.GetGraphics();
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    draw(dc, *g);
    Save(dc, type, id);
}

Gdiplus::Color C(COLORREF c) {
    return Gdiplus::Color(win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
}

// A flat button with a caption; pressed is darker, disabled is grey.
void ButtonArt(int id, int w, int h, const char16_t* text, COLORREF fill,
               COLORREF textColour = RGB(255, 255, 255)) {
    Make(id, w, h, [&](CDC& dc, Gdiplus::Graphics& g) {
        dc.FillSolidRect(RECT{0, 0, w, h}, RGB(246, 246, 246));
        Gdiplus::SolidBrush brush(C(fill));
        Gdiplus::GraphicsPath path;
        const int r = 6;
        path.AddArc(0, 0, r, r, 180, 90);
        path.AddArc(w - 1 - r, 0, r, r, 270, 90);
        path.AddArc(w - 1 - r, h - 1 - r, r, r, 0, 90);
        path.AddArc(0, h - 1 - r, r, r, 90, 90);
        path.CloseFigure();
        g.FillPath(&brush, &path);
        win::LOGFONTW font{};
        font.lfHeight = 13;
        win::SetFaceName(font, u"宋体");
        dc.SelectFont(font);
        dc.SetTextColor(textColour);
        RECT box{0, 0, w, h};
        dc.DrawText(text, -1, &box, gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_SINGLELINE);
    });
}

void Arrow(int id, bool up, COLORREF bg, COLORREF fg) {
    Make(id, 17, 17, [&](CDC& dc, Gdiplus::Graphics& g) {
        dc.FillSolidRect(RECT{0, 0, 17, 17}, bg);
        Gdiplus::GraphicsPath p;
        const float y0 = up ? 11.0f : 6.0f, y1 = up ? 6.0f : 11.0f;
        p.AddLine(4.5f, y0, 8.5f, y1);
        p.AddLine(8.5f, y1, 12.5f, y0);
        p.CloseFigure();
        Gdiplus::SolidBrush b(C(fg));
        g.FillPath(&b, &p);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <printing/resources>\n", argv[0]);
        return 2;
    }
    outDir = argv[1];

    // Paper textures: box, cloth, wall.
    Make(12519, 32, 32, [](CDC& dc, Gdiplus::Graphics&) {
        dc.FillSolidRect(RECT{0, 0, 32, 32}, RGB(214, 190, 150));
        for (int y = 0; y < 32; y += 4) dc.FillSolidRect(RECT{0, y, 32, y + 1}, RGB(196, 170, 128));
    });
    Make(12520, 32, 32, [](CDC& dc, Gdiplus::Graphics&) {
        dc.FillSolidRect(RECT{0, 0, 32, 32}, RGB(236, 232, 222));
        for (int i = 0; i < 32; i += 2) {
            dc.FillSolidRect(RECT{i, 0, i + 1, 32}, RGB(224, 219, 206));
            dc.FillSolidRect(RECT{0, i, 32, i + 1}, RGB(228, 223, 211));
        }
    });
    Make(12518, 32, 32, [](CDC& dc, Gdiplus::Graphics&) {
        dc.FillSolidRect(RECT{0, 0, 32, 32}, RGB(226, 222, 214));
        for (int y = 0; y < 32; y += 8) {
            dc.FillSolidRect(RECT{0, y, 32, y + 1}, RGB(200, 196, 188));
            const int x = (y / 8) % 2 ? 8 : 24;
            dc.FillSolidRect(RECT{x, y, x + 1, y + 8}, RGB(200, 196, 188));
        }
    });

    // Scroll bar: arrows (off, normal, pressed), track, thumb (normal, dragged).
    Arrow(12528, true, RGB(66, 69, 72), RGB(110, 114, 118));
    Arrow(12529, true, RGB(66, 69, 72), RGB(220, 222, 224));
    Arrow(12530, true, RGB(96, 100, 104), RGB(255, 255, 255));
    Arrow(12521, false, RGB(66, 69, 72), RGB(110, 114, 118));
    Arrow(12522, false, RGB(66, 69, 72), RGB(220, 222, 224));
    Make(12531, 17, 34, [](CDC& dc, Gdiplus::Graphics&) {
        dc.FillSolidRect(RECT{0, 0, 17, 34}, RGB(66, 69, 72));
    });
    auto thumb = [](COLORREF c) {
        return [c](CDC& dc, Gdiplus::Graphics& g) {
            dc.FillSolidRect(RECT{0, 0, 17, 34}, RGB(66, 69, 72));
            Gdiplus::SolidBrush b(C(c));
            g.FillRectangle(&b, 4, 2, 9, 30);
        };
    };
    Make(12525, 17, 34, thumb(RGB(140, 144, 148)));
    Make(12526, 17, 34, thumb(RGB(200, 204, 208)));

    // The tile frame: a soft shadow around the page (nine-grid 6, 4, 51, 48).
    Make(12527, 57, 52, [](CDC& dc, Gdiplus::Graphics&) {
        dc.FillSolidRect(RECT{0, 0, 57, 52}, RGB(82, 86, 89));
        for (int i = 0; i < 4; ++i) {
            const int v = 70 - i * 8;
            dc.FillSolidRect(RECT{3 + i, 1 + i, 54 - i, 50 - i}, RGB(v, v + 3, v + 6));
        }
        dc.FillSolidRect(RECT{6, 4, 51, 48}, RGB(82, 86, 89));
    });

    // Fit buttons: width fit (two arrows apart) and whole page (a page in a box).
    auto fit = [](bool page) {
        return [page](CDC& dc, Gdiplus::Graphics& g) {
            dc.FillSolidRect(RECT{0, 0, 32, 32}, RGB(82, 86, 89));
            Gdiplus::SolidBrush disc(Gdiplus::Color(40, 43, 46));
            g.FillEllipse(&disc, 0, 0, 31, 31);
            Gdiplus::Pen pen(Gdiplus::Color(230, 230, 230), 2.0f);
            if (page) {
                g.DrawRectangle(&pen, 10, 7, 12, 17);
            } else {
                g.DrawLine(&pen, 6, 16, 26, 16);
                g.DrawLine(&pen, 6, 16, 10, 12);
                g.DrawLine(&pen, 6, 16, 10, 20);
                g.DrawLine(&pen, 26, 16, 22, 12);
                g.DrawLine(&pen, 26, 16, 22, 20);
            }
        };
    };
    Make(12532, 32, 32, fit(false));
    Make(12533, 32, 32, fit(true));

    // Dialog buttons: normal and pressed (and the print button disabled).
    const COLORREF blue = RGB(49, 130, 206), blueDown = RGB(33, 96, 160), grey = RGB(170, 170, 170);
    ButtonArt(13484, 110, 27, u"查询方案", blue);
    ButtonArt(13485, 110, 27, u"查询方案", blueDown);
    ButtonArt(13449, 110, 27, u"手动录入数据", blue);
    ButtonArt(13450, 110, 27, u"手动录入数据", blueDown);
    ButtonArt(13494, 110, 27, u"编辑全部数据", blue);
    ButtonArt(13495, 110, 27, u"编辑全部数据", blueDown);
    ButtonArt(13387, 50, 27, u"打印", RGB(46, 160, 67));
    ButtonArt(13388, 50, 27, u"打印", RGB(30, 120, 48));
    ButtonArt(13386, 50, 27, u"打印", grey, RGB(235, 235, 235));
    ButtonArt(13377, 50, 27, u"关闭", RGB(120, 124, 128));
    ButtonArt(13378, 50, 27, u"关闭", RGB(90, 94, 98));
    ButtonArt(13392, 57, 27, u"设置", blue);
    ButtonArt(13393, 57, 27, u"设置", blueDown);

    // Check boxes: unchecked, checked.
    auto box = [](bool checked) {
        return [checked](CDC& dc, Gdiplus::Graphics& g) {
            dc.FillSolidRect(RECT{0, 0, 21, 21}, RGB(251, 251, 251));
            dc.FillSolidRect(RECT{3, 3, 18, 18}, checked ? RGB(49, 130, 206) : RGB(255, 255, 255));
            dc.FrameRect(RECT{3, 3, 18, 18}, checked ? RGB(49, 130, 206) : RGB(150, 150, 150), 1);
            if (checked) {
                Gdiplus::Pen pen(Gdiplus::Color(255, 255, 255), 2.0f);
                g.DrawLine(&pen, 6, 11, 9, 14);
                g.DrawLine(&pen, 9, 14, 15, 7);
            }
        };
    };
    Make(13435, 21, 21, box(false));
    Make(13434, 21, 21, box(true));

    // The wait dialog's twelve frames: a ring of dots with one bright dot going round.
    for (int f = 0; f < 12; ++f) {
        Make(
            13801 + f, 32, 32,
            [f](CDC& dc, Gdiplus::Graphics& g) {
                dc.FillSolidRect(RECT{0, 0, 32, 32}, RGB(204, 206, 219));
                for (int i = 0; i < 12; ++i) {
                    const double a = (i * 30 - 90) * 3.14159265358979 / 180;
                    const int age = (f - i + 12) % 12;
                    const int v = age == 0 ? 40 : std::min(190, 80 + age * 12);
                    Gdiplus::SolidBrush b(Gdiplus::Color(v, v, v + 10));
                    g.FillEllipse(&b, static_cast<float>(16 + 11 * std::cos(a) - 2.5),
                                  static_cast<float>(16 + 11 * std::sin(a) - 2.5), 5.0f, 5.0f);
                }
            },
            "PNG");
    }
    return 0;
}
