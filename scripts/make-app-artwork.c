// Draws the designer window's toolbar artwork (app/resources/TIF/<id>.tif):
// two-page 32-bit TIFs with alpha, page 0 the normal image and page 1 the
// greyed disabled one; 32 x 32 pixels, 24 x 24 for the four colour buttons.
// Also the tooltip picture (app/resources/png/451.png), the data-field pane's
// 16 x 16 kind icons (png/483 to 487) and its toolbar strip of two 16 x 15
// pictures (png/171).
// Build: gcc make-app-artwork.c $(pkg-config --cflags --libs cairo libtiff-4) -lm;
// run in app/resources.
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <tiffio.h>

// The one cairo context that every drawing helper paints through; one(), dataFieldArtwork() and
// main() each point it at a fresh surface before drawing.
static cairo_t* c;
// The width of the square that txt() and lines3() centre and align on, in drawing units rather
// than pixels; one() sets it to 32 before every glyph, and the magnifier in glyph() lowers it for
// a moment to move its label.
static int S;  // size
// Splits 0xRRGGBB into three channels over 255, so 0x2B6CB0 becomes 43/255, 108/255 and 176/255;
// there is no alpha, so every colour is opaque.
static void rgb(int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
// The half-pixel inset with w - 1 and h - 1 puts a 1-unit stroke on pixel centres inside the w x h
// cell, so box(3, 3, 26, 26) outlines pixels 3 to 28 sharply; a negative fill draws the outline
// only.
static void box(double x, double y, double w, double h, int fill, int line) {
    cairo_rectangle(c, x + .5, y + .5, w - 1, h - 1);
    if (fill >= 0) {
        rgb(fill);
        cairo_fill_preserve(c);
    }
    rgb(line);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
}
// Sets its own colour and width before stroking, so callers need not reset either, and the stroke
// leaves the path empty for whatever follows.
static void ln(double x1, double y1, double x2, double y2, int col, double w) {
    rgb(col);
    cairo_set_line_width(c, w);
    cairo_move_to(c, x1, y1);
    cairo_line_to(c, x2, y2);
    cairo_stroke(c);
}
// Centres the string's ink box, not its advance, on the S x S square: with S = 32, a width of 10
// and an x_bearing of 1, the pen starts at (32 - 10) / 2 - 1 = 10.
static void txt(const char* s, double size, int col, int bold, int italic) {
    cairo_select_font_face(c, "sans-serif", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c, size);
    cairo_text_extents_t e;
    cairo_text_extents(c, s, &e);
    rgb(col);
    // y_bearing is negative for ink above the baseline, so subtracting it moves the baseline down
    // by the glyph's height above it.
    cairo_move_to(c, (S - e.width) / 2 - e.x_bearing, (S - e.height) / 2 - e.y_bearing);
    cairo_show_text(c, s);
}
// Strokes an arc of radius r from angle a0 to a1 and puts a filled head at the a1 end; t = a1 +
// π/2 is the tangent pointing along the arc's direction of travel, with the tip 5 units along it
// and the two back corners 4 units out at 2.2 radians either side.
static void arrow(double cx, double cy, double r, double a0, double a1, int col) {
    rgb(col);
    cairo_set_line_width(c, 2.5);
    // Drops any current point, which cairo_arc would otherwise join to the arc's start with a
    // straight line.
    cairo_new_path(c);
    // cairo_arc always runs towards increasing angles, so an a1 below a0 is moved up by 2π; for
    // glyph 322, a0 = -0.2 and a1 = -π + 0.2 give an arc through the bottom of the circle.
    cairo_arc(c, cx, cy, r, a0, a1);
    cairo_stroke(c);
    double ex = cx + r * cos(a1), ey = cy + r * sin(a1), t = a1 + M_PI / 2;
    cairo_move_to(c, ex + 5 * cos(t), ey + 5 * sin(t));
    cairo_line_to(c, ex + 4 * cos(t - 2.2), ey + 4 * sin(t - 2.2));
    cairo_line_to(c, ex + 4 * cos(t + 2.2), ey + 4 * sin(t + 2.2));
    cairo_close_path(c);
    cairo_fill(c);
}
// For 0 to 2, draws four 2-unit lines whose widths alternate 22 and 14. A right-aligned 14-wide
// line starts at 32 - 5 - 14 = 13, and a centred one starts at (32 - 14) / 2 = 9. For 3 to 5,
// draws a grey frame with two lines starting at y 6, 12 or 18.
static void lines3(int align, int col) {  // text alignment: 0 left 1 centre 2 right, 3..5 top/middle/bottom
    if (align < 3) {
        for (int i = 0; i < 4; ++i) {
            double w = (i % 2) ? 14 : 22, x = align == 0 ? 5 : align == 1 ? (S - w) / 2 : S - 5 - w;
            ln(x, 8 + i * 5.5, x + w, 8 + i * 5.5, col, 2);
        }
    } else {
        double y = align == 3 ? 6 : align == 4 ? 12 : 18;
        box(3, 3, S - 6, S - 6, -1, 0x808080);
        for (int i = 0; i < 2; ++i) ln(7, y + 2 + i * 5, S - 7, y + 2 + i * 5, col, 2);
    }
}
// Kinds 0 to 2 show boxes against a top, middle or bottom guide, and 3 to 5 against a left, centre
// or right one. Kinds 6 and 7 centre a box in a frame with red side marks. Kinds 8 and 9 show two
// boxes of equal size. Kinds 10 and 11 show three boxes spaced 10.5 apart.
static void arrange(int kind) {  // element alignment: boxes and a guide line
    int b = 0x2B6CB0, g = 0xD04040;
    switch (kind) {
        case 0:
            ln(3, 5, 29, 5, g, 2);
            box(5, 6, 9, 18, 0x9CC3E6, b);
            box(17, 6, 9, 11, 0x9CC3E6, b);
            break;
        case 1:
            ln(3, 16, 29, 16, g, 2);
            box(5, 6, 9, 20, 0x9CC3E6, b);
            box(17, 10, 9, 12, 0x9CC3E6, b);
            break;
        case 2:
            ln(3, 27, 29, 27, g, 2);
            box(5, 8, 9, 18, 0x9CC3E6, b);
            box(17, 15, 9, 11, 0x9CC3E6, b);
            break;
        case 3:
            ln(5, 3, 5, 29, g, 2);
            box(6, 5, 18, 9, 0x9CC3E6, b);
            box(6, 17, 11, 9, 0x9CC3E6, b);
            break;
        case 4:
            ln(16, 3, 16, 29, g, 2);
            box(6, 5, 20, 9, 0x9CC3E6, b);
            box(10, 17, 12, 9, 0x9CC3E6, b);
            break;
        case 5:
            ln(27, 3, 27, 29, g, 2);
            box(8, 5, 18, 9, 0x9CC3E6, b);
            box(15, 17, 11, 9, 0x9CC3E6, b);
            break;
        case 6:
            box(2, 2, 28, 28, -1, 0x808080);
            box(10, 11, 12, 10, 0x9CC3E6, b);
            ln(2, 16, 9, 16, g, 1.5);
            ln(23, 16, 30, 16, g, 1.5);
            break;
        case 7:
            box(2, 2, 28, 28, -1, 0x808080);
            box(11, 10, 10, 12, 0x9CC3E6, b);
            ln(16, 2, 16, 9, g, 1.5);
            ln(16, 23, 16, 30, g, 1.5);
            break;
        case 8:
            box(4, 5, 24, 9, 0x9CC3E6, b);
            box(4, 18, 24, 9, 0x9CC3E6, b);
            break;
        case 9:
            box(5, 4, 9, 24, 0x9CC3E6, b);
            box(18, 4, 9, 24, 0x9CC3E6, b);
            break;
        case 10:
            for (int i = 0; i < 3; ++i) box(2 + i * 10.5, 9, 7, 14, 0x9CC3E6, b);
            break;
        case 11:
            for (int i = 0; i < 3; ++i) box(9, 2 + i * 10.5, 14, 7, 0x9CC3E6, b);
            break;
    }
}
// Each case draws on the 32-unit grid and is keyed by the output file's number; an id with no case
// leaves the image transparent.
static void glyph(int id) {
    int ink = 0x303030, blue = 0x2B6CB0, light = 0x9CC3E6;
    switch (id) {
        case 313:
            box(7, 3, 18, 26, 0xFFFFFF, ink);
            ln(16, 11, 16, 21, 0x2E9E44, 3);
            ln(11, 16, 21, 16, 0x2E9E44, 3);
            break;
        case 314:
            box(3, 9, 26, 18, 0xF2C94C, 0x9A7B1C);
            box(3, 6, 11, 5, 0xF2C94C, 0x9A7B1C);
            break;
        case 320:
            box(4, 4, 24, 24, blue, 0x1A3F6B);
            box(9, 4, 14, 9, 0xFFFFFF, 0x1A3F6B);
            box(8, 18, 16, 10, light, 0x1A3F6B);
            break;
        case 316:
            box(8, 3, 16, 10, 0xFFFFFF, ink);
            box(3, 12, 26, 11, 0x9AA5B1, ink);
            box(8, 19, 16, 10, 0xFFFFFF, ink);
            break;
        case 315:
            box(8, 3, 16, 10, 0xFFFFFF, ink);
            box(3, 12, 26, 11, 0xE0A040, ink);
            box(8, 19, 16, 10, 0xFFFFFF, ink);
            break;
        case 329:
            box(3, 6, 26, 20, 0xFFFFFF, ink);
            for (int i = 0; i < 3; ++i) ln(7, 11 + i * 5, 25, 11 + i * 5, blue, 2);
            break;
        case 319:
            box(2, 10, 28, 12, 0xF2D16B, 0x8A6D1A);
            for (int i = 0; i < 7; ++i) ln(5 + i * 4, 10, 5 + i * 4, i % 2 ? 14 : 17, 0x8A6D1A, 1);
            break;
        case 326:
            box(3, 3, 26, 26, 0xFFFFFF, ink);
            for (int i = 1; i < 4; ++i) {
                ln(3 + i * 6.5, 3, 3 + i * 6.5, 29, 0xA0A0A0, 1);
                ln(3, 3 + i * 6.5, 29, 3 + i * 6.5, 0xA0A0A0, 1);
            }
            break;
        case 480:
            ln(9, 4, 21, 20, ink, 2);
            ln(23, 4, 11, 20, ink, 2);
            // ln has already stroked, so the circle begins a fresh path and keeps ln's 2-unit
            // width; the red is set after the arc but before the stroke, which is when the colour
            // is used.
            cairo_arc(c, 9, 24, 4, 0, 2 * M_PI);
            rgb(0xD04040);
            cairo_stroke(c);
            cairo_arc(c, 23, 24, 4, 0, 2 * M_PI);
            cairo_stroke(c);
            break;
        case 481:
            box(4, 3, 16, 20, 0xFFFFFF, ink);
            box(12, 9, 16, 20, 0xFFFFFF, ink);
            break;
        case 482:
            box(5, 5, 22, 24, 0xC8A165, 0x7A5A2A);
            box(11, 2, 10, 6, 0xDDDDDD, ink);
            box(10, 12, 16, 15, 0xFFFFFF, ink);
            break;
        case 322:
            arrow(17, 18, 9, -0.2, -M_PI + 0.2, blue);
            break;
        case 317:
            arrow(15, 18, 9, M_PI + 0.2, 2 * M_PI - 0.2, blue);
            break;
        case 324:
        case 325:
        case 323:
            // Ids 323 to 325 share the magnifier: 325 adds a minus, 324 a plus made of the minus
            // and a vertical bar, and 323 a "1".
            rgb(ink);
            cairo_set_line_width(c, 2.5);
            cairo_arc(c, 13, 13, 8, 0, 2 * M_PI);
            cairo_stroke(c);
            ln(19, 19, 28, 28, ink, 4);
            if (id != 323) ln(9, 13, 17, 13, blue, 2.5);
            if (id == 324) ln(13, 9, 13, 17, blue, 2.5);
            if (id == 323) {
                cairo_save(c);
                // With S = 26, txt centres the "1" on (13, 13), the lens centre, instead of the
                // canvas centre (16, 16); S goes back to 32 afterwards.
                S = 26;
                cairo_translate(c, 0, 0);
                txt("1", 10, blue, 1, 0);
                cairo_restore(c);
                S = 32;
            }
            break;
        case 311:
            box(6, 3, 20, 9, 0xE0A040, ink);
            ln(16, 12, 16, 18, ink, 2);
            box(13, 18, 6, 11, 0x8A6D1A, ink);
            break;
        case 321:
            rgb(0x707070);
            cairo_set_line_width(c, 4);
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                ln(16 + 8 * cos(a), 16 + 8 * sin(a), 16 + 13 * cos(a), 16 + 13 * sin(a), 0x707070, 4);
            }
            cairo_arc(c, 16, 16, 8, 0, 2 * M_PI);
            rgb(0x909090);
            cairo_fill(c);
            cairo_arc(c, 16, 16, 3.5, 0, 2 * M_PI);
            rgb(0xFFFFFF);
            cairo_fill(c);
            break;
        case 309:
            rgb(0x4A90D9);
            cairo_arc(c, 12, 17, 7, 0, 2 * M_PI);
            cairo_arc(c, 20, 14, 8, 0, 2 * M_PI);
            cairo_fill(c);
            ln(16, 28, 16, 14, 0xFFFFFF, 3);
            ln(11, 19, 16, 14, 0xFFFFFF, 3);
            ln(21, 19, 16, 14, 0xFFFFFF, 3);
            break;
        case 312:
            rgb(blue);
            cairo_arc(c, 16, 16, 13, 0, 2 * M_PI);
            cairo_fill(c);
            txt("i", 20, 0xFFFFFF, 1, 0);
            break;
        case 318:
            box(4, 8, 24, 18, 0xB0B0B0, ink);
            arrow(16, 17, 6, 0, 4.5, blue);
            break;
        case 453:
            txt("B", 22, ink, 1, 0);
            break;
        case 454:
            txt("I", 22, ink, 0, 1);
            break;
        case 455:
            txt("U", 20, ink, 0, 0);
            ln(7, 28, 25, 28, ink, 2);
            break;
        case 456:
            box(3, 3, 26, 26, 0x000000, 0x000000);
            txt("A", 20, 0xFFFFFF, 1, 0);
            break;
        case 457:
            txt("A", 18, 0xC03030, 1, 0);
            break;
        case 458:
            box(3, 3, 18, 18, 0xF2E36B, 0x8A7D1A);
            txt("A", 14, ink, 1, 0);
            break;
        case 468:
            ln(3, 20, 21, 4, ink, 3);
            break;
        case 469:
            box(3, 5, 18, 14, 0x6BB5F2, 0x1A5A8A);
            break;
        case 460:
        case 461:
        case 462:
        case 463:
        case 464:
        case 465:
            lines3(id - 460, ink);
            break;
        case 441:
            rgb(ink);
            cairo_move_to(c, 9, 4);
            cairo_line_to(c, 9, 26);
            cairo_line_to(c, 14, 21);
            cairo_line_to(c, 18, 29);
            cairo_line_to(c, 21, 27);
            cairo_line_to(c, 17, 20);
            cairo_line_to(c, 24, 20);
            cairo_close_path(c);
            cairo_fill(c);
            break;
        case 445:
            ln(5, 27, 27, 5, ink, 2.5);
            break;
        case 447:
            box(4, 7, 24, 18, light, blue);
            break;
        case 443:
            rgb(light);
            cairo_save(c);
            cairo_translate(c, 16, 16);
            // Scaling a unit circle by 12 and 9 gives a 24 x 18 ellipse. The restore comes before
            // the stroke, so the path keeps its shape but the 1.5 line width is not stretched by
            // the scale.
            cairo_scale(c, 12, 9);
            cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(c);
            cairo_fill_preserve(c);
            rgb(blue);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
            break;
        case 442:
            rgb(light);
            cairo_move_to(c, 16, 3);
            cairo_line_to(c, 29, 16);
            cairo_line_to(c, 16, 29);
            cairo_line_to(c, 3, 16);
            cairo_close_path(c);
            cairo_fill_preserve(c);
            rgb(blue);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
            break;
        case 448:
            box(3, 6, 26, 20, 0xFFFFFF, ink);
            ln(3, 13, 29, 13, ink, 1);
            ln(3, 19.5, 29, 19.5, ink, 1);
            ln(12, 6, 12, 26, ink, 1);
            ln(20.5, 6, 20.5, 26, ink, 1);
            break;
        case 449:
            txt("T", 24, ink, 1, 0);
            break;
        case 494:
            txt("A", 24, 0x8040C0, 1, 1);
            break;
        case 444:
            box(3, 5, 26, 22, 0xDDEEFF, ink);
            rgb(0x3A9A4A);
            cairo_move_to(c, 4, 26);
            cairo_line_to(c, 13, 14);
            cairo_line_to(c, 20, 22);
            cairo_line_to(c, 24, 18);
            cairo_line_to(c, 28, 26);
            cairo_fill(c);
            rgb(0xF2C94C);
            cairo_arc(c, 22, 11, 3, 0, 2 * M_PI);
            cairo_fill(c);
            break;
        case 440: {
            // Entries alternate bar and gap widths; only even indices are filled, and every step
            // adds another 0.5. The total is 19 + 11 × 0.5 = 24.5, so the code ends at x = 28.5.
            int w[] = {2, 1, 3, 1, 2, 2, 1, 3, 1, 2, 1};
            double x = 4;
            for (int i = 0; i < 11; ++i) {
                if (i % 2 == 0) {
                    rgb(0);
                    cairo_rectangle(c, x, 6, w[i], 20);
                    cairo_fill(c);
                }
                x += w[i] + 0.5;
            }
            break;
        }
        case 446: {
            // Three outlined corner squares, each with a 4 x 4 centre, and a 4 x 4 field of 3-unit
            // cells at (17, 17). Bit x of bits[y] fills a cell, so 0x5 fills columns 0 and 2 of
            // the first row.
            box(3, 3, 10, 10, -1, 0);
            box(19, 3, 10, 10, -1, 0);
            box(3, 19, 10, 10, -1, 0);
            rgb(0);
            cairo_rectangle(c, 6, 6, 4, 4);
            cairo_rectangle(c, 22, 6, 4, 4);
            cairo_rectangle(c, 6, 22, 4, 4);
            int bits[] = {0x5, 0x2, 0x6, 0x3};
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    if (bits[y] >> x & 1) cairo_rectangle(c, 17 + x * 3, 17 + y * 3, 3, 3);
            // All the black rectangles share one path and are filled together by this single call.
            cairo_fill(c);
            break;
        }
        case 450:
            box(3, 8, 26, 16, 0xFFFFFF, ink);
            rgb(0xC06000);
            cairo_set_line_width(c, 1.5);
            // Three arcs of radius 3, 6 and 9 about (10, 16) span ±0.9 rad; the new path before
            // each keeps them from being joined by lines.
            for (int r = 3; r <= 9; r += 3) {
                cairo_new_path(c);
                cairo_arc(c, 10, 16, r, -0.9, 0.9);
                cairo_stroke(c);
            }
            break;
        // These ids map to arrange() kinds 0 to 11 in the order its comment lists them: top,
        // middle and bottom guides first, then left, centre and right.
        case 435:
            arrange(0);
            break;
        case 433:
            arrange(1);
            break;
        case 430:
            arrange(2);
            break;
        case 432:
            arrange(3);
            break;
        case 431:
            arrange(4);
            break;
        case 434:
            arrange(5);
            break;
        case 492:
            arrange(6);
            break;
        case 493:
            arrange(7);
            break;
        case 488:
            arrange(8);
            break;
        case 489:
            arrange(9);
            break;
        case 490:
            arrange(10);
            break;
        case 491:
            arrange(11);
            break;
        case 478:
            // Ids 478 and 479 share this arc and 476 and 477 share its mirror; a small "1" or
            // "90", centred on the 32 square, sits inside the ring.
            arrow(16, 16, 10, 0.3, -M_PI / 2 - 0.6, blue);
            txt("1", 9, ink, 1, 0);
            break;
        case 476:
            arrow(16, 16, 10, M_PI - 0.3, 3 * M_PI / 2 + 0.6, blue);
            txt("1", 9, ink, 1, 0);
            break;
        case 479:
            arrow(16, 16, 10, 0.3, -M_PI / 2 - 0.6, 0xC03030);
            txt("90", 8, ink, 1, 0);
            break;
        case 477:
            arrow(16, 16, 10, M_PI - 0.3, 3 * M_PI / 2 + 0.6, 0xC03030);
            txt("90", 8, ink, 1, 0);
            break;
    }
}
// Writes the surface as one TIFF page of 8-bit RGBA with unassociated alpha. Each pixel is read as
// a native 32-bit word, as cairo's ARGB32 stores it, so the shifts give a, r, g and b whatever the
// byte order.
static void page(TIFF* t, cairo_surface_t* s, int pageNo) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s),
        stride = cairo_image_surface_get_stride(s);
    unsigned char* d = cairo_image_surface_get_data(s);
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_PAGENUMBER, pageNo, 2);
    // Holds one row of up to 64 pixels; the surfaces drawn here are at most 32 wide.
    unsigned char row[4 * 64];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned int p;
            memcpy(&p, d + y * stride + x * 4, 4);
            unsigned a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            if (a) {
                // Undoes cairo's premultiplication for the straight alpha declared above: at a =
                // 128 a stored red of 64 becomes 64 × 255 / 128 = 127; fully transparent pixels
                // keep their zeros.
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }  // cairo premultiplies
            if (pageNo == 1) {
                // The disabled page weights red, green and blue 30/59/11 and lifts the result into
                // 128 to 255 at half opacity. The opaque blue 0x2B6CB0 gives l = 9598 / 100 = 95,
                // which becomes grey 175 at alpha 127.
                unsigned l = (r * 30 + g * 59 + b * 11) / 100;
                r = g = b = 128 + l / 2;
                a = a / 2;
            }
            row[x * 4] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = a;
        }
        // Rows go out in order, 0 to h - 1.
        TIFFWriteScanline(t, row, y, 0);
    }
    // Closing the directory here finishes the page, so the next call to page() starts a new one in
    // the same file.
    TIFFWriteDirectory(t);
}
// Renders the glyph once and writes the same pixels twice, as page 0 and as the greyed page 1.
static void one(int id, int size) {
    S = 32;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    c = cairo_create(s);
    if (size != 32)
        cairo_scale(c, size / 32.0 * 1.25, size / 32.0 * 1.25);  // colour-button glyphs fill 24 px
    glyph(id);
    // Makes sure drawing has reached the pixel memory before page() reads it directly.
    cairo_surface_flush(s);
    char name[64];
    snprintf(name, sizeof name, "TIF/%d.tif", id);
    TIFF* t = TIFFOpen(name, "w");
    page(t, s, 0);
    page(t, s, 1);
    TIFFClose(t);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
// The data-field pane's pictures, on a 16-pixel grid.
static void kindIcon(int id) {
    // Draws in 16-unit coordinates at a scale of one, each case on its own 16 x 16 surface; an id
    // with no case leaves it transparent.
    int ink = 0x303030, blue = 0x2B6CB0, light = 0x9CC3E6;
    switch (id) {
        case 486:  // text
            box(1, 1, 14, 14, 0xFFFFFF, 0x808080);
            ln(4, 4, 12, 4, blue, 2);
            ln(8, 4, 8, 13, blue, 2);
            break;
        case 484:  // image
            box(1, 2, 14, 12, 0xDCEBF7, 0x808080);
            cairo_arc(c, 11, 5.5, 1.6, 0, 2 * M_PI);
            rgb(0xE8B030);
            cairo_fill(c);
            cairo_move_to(c, 2, 13);
            cairo_line_to(c, 6, 7);
            cairo_line_to(c, 9, 11);
            cairo_line_to(c, 11, 9);
            cairo_line_to(c, 14, 13);
            cairo_close_path(c);
            rgb(0x3C8D3C);
            cairo_fill(c);
            break;
        case 483:  // 1-D code
            box(0, 2, 16, 12, 0xFFFFFF, 0x808080);
            {
                // x and width pairs for six bars between x = 2 and 15, all added to one path and
                // filled together.
                static const int bars[][2] = {{2, 1}, {4, 2}, {7, 1}, {9, 1}, {11, 2}, {14, 1}};  // x, width
                rgb(0);
                for (int i = 0; i < 6; ++i) cairo_rectangle(c, bars[i][0], 4, bars[i][1], 8);
                cairo_fill(c);
            }
            break;
        case 485:  // 2-D code
            box(0, 0, 16, 16, 0xFFFFFF, 0x808080);
            for (int k = 0; k < 3; ++k) {
                // k = 0, 1 and 2 place the three finder squares at (2, 2), (9, 2) and (2, 9): a 5
                // x 5 black square, a white 3 x 3 inside it and a black dot in the middle.
                double x = k == 1 ? 9 : 2, y = k == 2 ? 9 : 2;
                rgb(0);
                cairo_rectangle(c, x, y, 5, 5);
                cairo_fill(c);
                rgb(0xFFFFFF);
                cairo_rectangle(c, x + 1, y + 1, 3, 3);
                cairo_fill(c);
                rgb(0);
                cairo_rectangle(c, x + 2, y + 2, 1, 1);
                cairo_fill(c);
            }
            rgb(0);
            cairo_rectangle(c, 10, 10, 2, 2);
            cairo_fill(c);
            cairo_rectangle(c, 12, 12, 2, 2);
            cairo_fill(c);
            break;
        case 487:  // data grid
            box(0, 1, 16, 14, 0xFFFFFF, ink);
            rgb(light);
            cairo_rectangle(c, 1, 2, 14, 3);
            cairo_fill(c);
            ln(0, 5.5, 16, 5.5, ink, 1);
            ln(0, 9.5, 16, 9.5, ink, 1);
            ln(5.5, 1, 5.5, 15, ink, 1);
            ln(10.5, 1, 10.5, 15, ink, 1);
            break;
    }
}
// Writes the five 16 x 16 kind icons as PNGs, each on a new surface and context, then the 32 x 15
// strip.
static void dataFieldArtwork(void) {
    int kinds[] = {483, 484, 485, 486, 487};
    for (unsigned i = 0; i < 5; ++i) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        c = cairo_create(s);
        kindIcon(kinds[i]);
        char name[64];
        snprintf(name, sizeof name, "png/%d.png", kinds[i]);
        cairo_surface_write_to_png(s, name);
        cairo_destroy(c);
        cairo_surface_destroy(s);
    }
    // The toolbar: 139 sample data (a sheet of lines with braces), 140 forget the data set (a red cross).
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 15);
    c = cairo_create(s);
    // The sheet sits in the left 16 columns, x 2 to 13, and the cross in the right ones, x 19 to
    // 28, so each picture stays in its own 16-wide slot.
    box(2, 0, 12, 15, 0xFFFFFF, 0x606060);
    for (int i = 0; i < 4; ++i) ln(5, 3.5 + i * 3, 11, 3.5 + i * 3, 0x2B6CB0, 1);
    ln(19, 3, 28, 12, 0xC03030, 2.2);
    ln(28, 3, 19, 12, 0xC03030, 2.2);
    cairo_surface_write_to_png(s, "png/171.png");
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
int main(void) {
    // Each of these ids becomes TIF/<id>.tif at 32 px; the order sets only the order in which
    // files are written, and the loop bound counts the entries of the array.
    int big[] = {313, 314, 320, 316, 315, 329, 319, 326, 480, 481, 482, 322, 317, 324, 325,
                 323, 311, 321, 309, 312, 318, 453, 454, 455, 456, 460, 461, 462, 463, 464,
                 465, 441, 445, 447, 443, 442, 448, 449, 494, 444, 440, 446, 450, 435, 433,
                 430, 432, 431, 434, 492, 493, 488, 489, 490, 491, 478, 476, 479, 477};
    for (unsigned i = 0; i < sizeof big / sizeof *big; ++i) one(big[i], 32);
    // The four colour buttons, drawn through the 24-pixel scale in one().
    int small[] = {457, 458, 468, 469};
    for (unsigned i = 0; i < 4; ++i) one(small[i], 24);
    // The tooltip picture: a small label with a barcode.
    S = 32;
    // Drawn straight to a PNG rather than a two-page TIF, so it has no disabled page.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    c = cairo_create(s);
    box(2, 5, 28, 22, 0xFFFFFF, 0x2B6CB0);
    for (int i = 0; i < 9; ++i) {
        rgb(0);
        // Nine bars 2.3 apart, with every third one 1.6 wide and the rest 1.
        cairo_rectangle(c, 6 + i * 2.3, 9, (i % 3) ? 1 : 1.6, 14);
        cairo_fill(c);
    }
    cairo_surface_write_to_png(s, "png/451.png");
    // Sets c to its own contexts, so it must come after the tooltip picture has been written.
    dataFieldArtwork();
    return 0;
}
