// Draws the artwork of the toolkit's lists, trees and tab strips
// (ui/resources/BITMAP): the tree's image strip, the data-binding kind
// images, the default label thumbnail, the tab buttons and the tab strip's
// collapse box. Build: gcc make-list-artwork.c $(pkg-config --cflags --libs
// cairo) -lm; run in ui/resources/BITMAP.
#include <cairo.h>
#include <math.h>
#include <stdio.h>

static void rgb(cairo_t* c, int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
static void fill(cairo_t* c, double x, double y, double w, double h, int col) {
    rgb(c, col);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}
static void frame(cairo_t* c, double x, double y, double w, double h, int col) {
    rgb(c, col);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, x + .5, y + .5, w - 1, h - 1);
    cairo_stroke(c);
}
static cairo_surface_t* surface(int w, int h, int bg, cairo_t** c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    *c = cairo_create(s);
    rgb(*c, bg);
    cairo_paint(*c);
    cairo_set_antialias(*c, CAIRO_ANTIALIAS_NONE);
    return s;
}
static void save(cairo_surface_t* s, cairo_t* c, int id) {
    char n[32];
    cairo_surface_flush(s);
    sprintf(n, "%d.png", id);
    cairo_surface_write_to_png(s, n);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

/* Tree strip 48 x 15 on magenta (transparent): root, category folder, label file. */
static void tree_strip(void) {
    cairo_t* c;
    cairo_surface_t* s = surface(48, 15, 0xFF00FF, &c);
    /* root: a stack of three labels */
    for (int i = 2; i >= 0; --i) {
        fill(c, 2 + i * 2, 2 + i * 2, 10, 8, 0xFFFFFF);
        frame(c, 2 + i * 2, 2 + i * 2, 10, 8, 0x3A5A8C);
    }
    fill(c, 7, 9, 5, 1, 0x3A5A8C);
    /* folder */
    fill(c, 17, 3, 6, 2, 0xD9A520);
    fill(c, 17, 5, 14, 9, 0xF2C94C);
    frame(c, 17, 5, 14, 9, 0xB07F10);
    /* label file: a page with a folded corner and a barcode */
    fill(c, 35, 1, 10, 13, 0xFFFFFF);
    frame(c, 35, 1, 10, 13, 0x505050);
    for (int x = 37; x < 43; x += 2) fill(c, x, 8, 1, 4, 0x202020);
    fill(c, 37, 4, 6, 1, 0x808080);
    save(s, c, 12534);
}

/* Data-binding kinds 16 x 16: normal (dark on white) and highlighted (white on black). */
static void kind(int id, int what, int hi) {
    cairo_t* c;
    cairo_surface_t* s = surface(16, 16, hi ? 0x000000 : 0xFFFFFF, &c);
    int ink = hi ? 0xFFFFFF : 0x2B4F81;
    switch (what) {
        case 0: /* text: a capital T and two lines */
            fill(c, 2, 2, 8, 2, ink);
            fill(c, 5, 4, 2, 8, ink);
            fill(c, 11, 8, 4, 1, ink);
            fill(c, 11, 11, 4, 1, ink);
            break;
        case 1: /* image: a frame with a hill and a sun */
            frame(c, 1, 2, 14, 12, ink);
            fill(c, 10, 4, 3, 3, hi ? 0xFFD040 : 0xE0A000);
            rgb(c, hi ? 0x80E080 : 0x3C8C3C);
            cairo_move_to(c, 2, 13);
            cairo_line_to(c, 7, 7);
            cairo_line_to(c, 12, 13);
            cairo_close_path(c);
            cairo_fill(c);
            break;
        case 2: { /* 1-D code: bars */
            int w[] = {1, 2, 1, 1, 3, 1, 2, 1};
            int x = 2;
            for (int i = 0; i < 8; ++i) {
                if (i % 2 == 0) fill(c, x, 2, w[i], 12, ink);
                x += w[i];
            }
            fill(c, x, 2, 1, 12, ink);
            break;
        }
        default: /* 2-D code: three finder squares and modules */
            frame(c, 1, 1, 6, 6, ink);
            fill(c, 3, 3, 2, 2, ink);
            frame(c, 9, 1, 6, 6, ink);
            fill(c, 11, 3, 2, 2, ink);
            frame(c, 1, 9, 6, 6, ink);
            fill(c, 3, 11, 2, 2, ink);
            fill(c, 9, 9, 2, 2, ink);
            fill(c, 13, 9, 2, 2, ink);
            fill(c, 11, 11, 2, 2, ink);
            fill(c, 9, 13, 2, 2, ink);
            fill(c, 13, 13, 2, 2, ink);
            break;
    }
    save(s, c, id);
}

/* Default label thumbnail 40 x 40: a rounded label with text lines and a barcode. */
static void thumbnail(void) {
    cairo_t* c;
    cairo_surface_t* s = surface(40, 40, 0xEDEDED, &c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_DEFAULT);
    double r = 4, x = 3.5, y = 6.5, w = 33, h = 27;
    cairo_new_path(c);
    cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(c, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(c);
    rgb(c, 0xFFFFFF);
    cairo_fill_preserve(c);
    rgb(c, 0x7A8596);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    fill(c, 8, 11, 18, 2, 0x404040);
    fill(c, 8, 15, 12, 1, 0x909090);
    int bars[] = {1, 2, 1, 1, 2, 1, 3, 1, 1, 2, 1, 1, 2, 1};
    int bx = 8;
    for (int i = 0; i < 14; ++i) {
        if (i % 2 == 0) fill(c, bx, 19, bars[i], 10, 0x202020);
        bx += bars[i];
    }
    save(s, c, 13430);
}

/* Tab buttons 20 x 18, nine-grid centre (5, 0, 15, 18): normal, checked, hover. */
static void tab(int id, int top, int bottom, int line, int open) {
    cairo_t* c;
    cairo_surface_t* s = surface(20, 18, 0xD4D0C8, &c);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 18);
    cairo_pattern_add_color_stop_rgb(p, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    cairo_set_source(c, p);
    cairo_rectangle(c, 0, 1, 20, 17);
    cairo_fill(c);
    cairo_pattern_destroy(p);
    rgb(c, line);
    cairo_set_line_width(c, 1);
    cairo_move_to(c, 0.5, 18);
    cairo_line_to(c, 0.5, 2.5);
    cairo_line_to(c, 2.5, 0.5);
    cairo_line_to(c, 17.5, 0.5);
    cairo_line_to(c, 19.5, 2.5);
    cairo_line_to(c, 19.5, 18);
    cairo_stroke(c);
    if (!open) fill(c, 0, 17, 20, 1, line);
    save(s, c, id);
}

/* Collapse box 15 x 14: a chevron up while expanded (checked), down while collapsed. */
static void box(int id, int checked, int hover, int pressed) {
    cairo_t* c;
    cairo_surface_t* s = surface(15, 14, 0xD4D0C8, &c);
    int bg = pressed ? 0xB8C8DC : hover ? 0xE8F0FA : 0xF4F4F4;
    fill(c, 0, 0, 15, 14, bg);
    frame(c, 0, 0, 15, 14, hover || pressed ? 0x3C7FD2 : 0x8A9099);
    rgb(c, 0x303840);
    for (int i = 0; i < 4; ++i) {
        int y = checked ? 8 - i : 5 + i; /* apex up when checked */
        fill(c, 4 + i, y, 7 - 2 * i, 1, 0x303840);
    }
    save(s, c, id);
}

int main(void) {
    tree_strip();
    kind(13420, 0, 0);
    kind(13421, 0, 1);
    kind(13418, 1, 0);
    kind(13419, 1, 1);
    kind(13414, 2, 0);
    kind(13415, 2, 1);
    kind(13416, 3, 0);
    kind(13417, 3, 1);
    thumbnail();
    tab(13311, 0xE4E2DC, 0xCFCBC2, 0x8A8578, 0);
    tab(13309, 0xFFFFFF, 0xEDEDED, 0x6A7280, 1);
    tab(13310, 0xF4F8FC, 0xDCE6F0, 0x3C7FD2, 0);
    box(13444, 0, 0, 0);
    box(13443, 0, 1, 0);
    box(13445, 0, 0, 1);
    box(13447, 1, 0, 0);
    box(13446, 1, 1, 0);
    box(13448, 1, 0, 1);
    return 0;
}
