// Draws the artwork of the embedded designer's library panes
// (addin/kernel/resources/BITMAP): the bottom-bar buttons of the label and
// picture pages (23 x 15; normal, pressed and hover), the search-result
// header (20 x 18) and its close button (11 x 11). Build: gcc
// make-designer-library-artwork.c $(pkg-config --cflags --libs cairo) -lm;
// run in addin/kernel/resources/BITMAP.
#include <cairo.h>
#include <math.h>
#include <stdio.h>

enum State { NORMAL, PRESSED, HOVER };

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
static void save(cairo_surface_t* s, cairo_t* c, int id) {
    char n[32];
    cairo_surface_flush(s);
    sprintf(n, "%d.png", id);
    cairo_surface_write_to_png(s, n);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

// The toolkit copies bitmaps without transparency, so every face is opaque:
// the pages' grey when normal, a light raised box on hover and a darker
// sunken one when pressed.
static cairo_surface_t* button(int w, int h, enum State st, cairo_t** c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    *c = cairo_create(s);
    fill(*c, 0, 0, w, h, 0xEDEDED);
    if (st == HOVER) {
        fill(*c, 1, 0, w - 2, h, 0xE6F0FB);
        frame(*c, 1, 0, w - 2, h, 0x7DA2CE);
    } else if (st == PRESSED) {
        fill(*c, 1, 0, w - 2, h, 0xC4D9F1);
        frame(*c, 1, 0, w - 2, h, 0x4F7BB2);
    }
    return s;
}

// The glyph of each command, centred in 23 x 15 (one pixel lower when pressed).
typedef void (*Glyph)(cairo_t*, double dx, double dy);

static void glyph_copy(cairo_t* c, double x, double y) {
    fill(c, x + 6, y + 2, 7, 8, 0xFFFFFF);
    frame(c, x + 6, y + 2, 7, 8, 0x3A5A8C);
    fill(c, x + 9, y + 5, 7, 8, 0xFFFFFF);
    frame(c, x + 9, y + 5, 7, 8, 0x3A5A8C);
    fill(c, x + 11, y + 8, 3, 1, 0x3A5A8C);
    fill(c, x + 11, y + 10, 3, 1, 0x3A5A8C);
}
static void glyph_rename(cairo_t* c, double x, double y) {
    // a pencil lying from bottom left to top right
    cairo_set_line_width(c, 3);
    rgb(c, 0xE0A030);
    cairo_move_to(c, x + 8, y + 11);
    cairo_line_to(c, x + 15, y + 4);
    cairo_stroke(c);
    rgb(c, 0x505050);
    cairo_move_to(c, x + 6, y + 13);
    cairo_line_to(c, x + 8.5, y + 12.5);
    cairo_line_to(c, x + 6.5, y + 10.5);
    cairo_close_path(c);
    cairo_fill(c);
    fill(c, x + 5, y + 13, 12, 1, 0x3A5A8C);
}
static void glyph_delete(cairo_t* c, double x, double y) {
    cairo_set_line_width(c, 2);
    rgb(c, 0xC0392B);
    cairo_move_to(c, x + 7.5, y + 3.5);
    cairo_line_to(c, x + 15.5, y + 11.5);
    cairo_move_to(c, x + 15.5, y + 3.5);
    cairo_line_to(c, x + 7.5, y + 11.5);
    cairo_stroke(c);
}
static void glyph_new_category(cairo_t* c, double x, double y) {
    fill(c, x + 5, y + 3, 5, 2, 0xD9A520);
    fill(c, x + 5, y + 5, 11, 8, 0xF2C94C);
    frame(c, x + 5, y + 5, 11, 8, 0xB07F10);
    fill(c, x + 14, y + 1, 5, 1, 0x2E8B3E);  // a plus at the top right
    fill(c, x + 16, y - 1, 1, 5, 0x2E8B3E);
}
static void glyph_search(cairo_t* c, double x, double y) {
    cairo_set_line_width(c, 1.5);
    rgb(c, 0x3A5A8C);
    cairo_arc(c, x + 10, y + 6.5, 3.5, 0, 2 * M_PI);
    cairo_stroke(c);
    cairo_set_line_width(c, 2.5);
    cairo_move_to(c, x + 12.5, y + 9);
    cairo_line_to(c, x + 16, y + 12.5);
    cairo_stroke(c);
}
static void glyph_refresh(cairo_t* c, double x, double y) {
    cairo_set_line_width(c, 1.5);
    rgb(c, 0x2E8B3E);
    cairo_arc(c, x + 11.5, y + 7.5, 4.5, 0.3, 1.5 * M_PI + 0.6);
    cairo_stroke(c);
    cairo_move_to(c, x + 14, y + 1.5);
    cairo_line_to(c, x + 17.5, y + 3.5);
    cairo_line_to(c, x + 14, y + 6);
    cairo_close_path(c);
    cairo_fill(c);
}
static void glyph_upload(cairo_t* c, double x, double y) {
    rgb(c, 0x3A5A8C);
    cairo_move_to(c, x + 11.5, y + 1.5);
    cairo_line_to(c, x + 16, y + 6);
    cairo_line_to(c, x + 13, y + 6);
    cairo_line_to(c, x + 13, y + 10);
    cairo_line_to(c, x + 10, y + 10);
    cairo_line_to(c, x + 10, y + 6);
    cairo_line_to(c, x + 7, y + 6);
    cairo_close_path(c);
    cairo_fill(c);
    fill(c, x + 5, y + 12, 13, 2, 0x505050);
}

// ids in the order hover, normal, pressed (as the library numbers them).
static void bar_button(int hover, Glyph g) {
    const int ids[3] = {hover, hover + 1, hover + 2};
    const enum State states[3] = {HOVER, NORMAL, PRESSED};
    for (int i = 0; i < 3; ++i) {
        cairo_t* c;
        cairo_surface_t* s = button(23, 15, states[i], &c);
        const double d = states[i] == PRESSED ? 1 : 0;
        g(c, d, d);
        save(s, c, ids[i]);
    }
}

// The search-result header: a soft blue band with a darker bottom line (nine-grid 5, 0, 15, 18).
// The header's band from its top at y0 (the close button repeats its part of it).
static void header_band(cairo_t* c, double y0) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + 18);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.93, 0.96, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.78, 0.86, 0.95);
    cairo_set_source(c, p);
    cairo_paint(c);
    cairo_pattern_destroy(p);
}

static void result_header(void) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 18);
    cairo_t* c = cairo_create(s);
    header_band(c, 0);
    frame(c, 0, 0, 20, 18, 0x8AA8CF);
    save(s, c, 13413);
}

// The close button of the header: a cross, 11 x 11, 4 pixels below the
// header's top; ids hover, normal, pressed.
static void close_button(void) {
    const enum State states[3] = {HOVER, NORMAL, PRESSED};
    for (int i = 0; i < 3; ++i) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 11, 11);
        cairo_t* c = cairo_create(s);
        header_band(c, -4);
        if (states[i] != NORMAL) {
            fill(c, 0, 0, 11, 11, states[i] == HOVER ? 0xE6F0FB : 0xC4D9F1);
            frame(c, 0, 0, 11, 11, 0x4F7BB2);
        }
        cairo_set_line_width(c, 1.5);
        rgb(c, states[i] == NORMAL ? 0x505050 : 0xC0392B);
        cairo_move_to(c, 3, 3);
        cairo_line_to(c, 8, 8);
        cairo_move_to(c, 8, 3);
        cairo_line_to(c, 3, 8);
        cairo_stroke(c);
        save(s, c, 13468 + i);
    }
}

int main(void) {
    bar_button(13313, glyph_copy);
    bar_button(13316, glyph_rename);
    bar_button(13319, glyph_delete);
    bar_button(13322, glyph_new_category);
    bar_button(13426, glyph_upload);
    bar_button(13462, glyph_refresh);
    bar_button(13465, glyph_search);
    result_header();
    close_button();
    return 0;
}
