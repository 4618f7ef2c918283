// Draws the spreadsheet add-in's four command images (addin/sheet/resources/png/
// 205 to 208): 32 x 32 with alpha, print the row, print the sheet, choose the
// template, design labels. The extension's menu and toolbar show the same files.
// Also the template dialog's tree images (BITMAP/14124): three 16 x 16 pictures
// in a row, a folder, an open folder and a label, on the mask colour FF00FF.
// Build: gcc make-addin-artwork.c $(pkg-config --cflags --libs cairo) -lm;
// run in addin/sheet/resources.
#include <cairo.h>
#include <math.h>
#include <stdio.h>

static cairo_t* c;
static void rgb(int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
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
static void fill(double x, double y, double w, double h, int col) {
    rgb(col);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}

// A printer seen from the front with a label coming out of its top.
static void printer(void) {
    box(9, 2, 14, 11, 0xFFFFFF, 0x707070);  // the label in the feed
    for (int i = 0; i < 5; ++i) fill(11 + i * 2.3, 5, i % 2 ? 1 : 1.6, 6, 0x202020);
    box(3, 12, 26, 13, 0x5A8FD0, 0x2F5E9E);  // the body
    fill(7, 15, 18, 2, 0x2F5E9E);            // the paper slot
    fill(23, 20, 3, 2, 0x7CE07C);            // the ready light
}
// A sheet of cells, rows highlighted from `from` to `to` (0-based, -1 none).
static void grid(double x, double y, int from, int to) {
    box(x, y, 16, 14, 0xFFFFFF, 0x3C7D3C);
    for (int r = 0; r < 4; ++r)
        if (r >= from && r <= to) fill(x + 1, y + 1 + r * 3.2, 14, 3.2, 0xF5C542);
    fill(x + 1, y + 1, 14, 3, 0x3C7D3C);  // the header row
    rgb(0x3C7D3C);
    cairo_set_line_width(c, 0.6);
    for (int r = 1; r < 4; ++r) {
        cairo_move_to(c, x + 1, y + 1 + r * 3.2);
        cairo_line_to(c, x + 15, y + 1 + r * 3.2);
    }
    cairo_move_to(c, x + 8, y + 1);
    cairo_line_to(c, x + 8, y + 13);
    cairo_stroke(c);
}
static void gear(double cx, double cy, double r) {
    rgb(0x606060);
    cairo_new_path(c);
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8, rr = i % 2 ? r : r * 1.3;
        cairo_line_to(c, cx + rr * cos(a), cy + rr * sin(a));
    }
    cairo_close_path(c);
    cairo_fill(c);
    rgb(0xFFFFFF);
    cairo_arc(c, cx, cy, r * 0.4, 0, 2 * M_PI);
    cairo_fill(c);
}
static void pencil(void) {
    cairo_save(c);
    cairo_translate(c, 16, 16);
    cairo_rotate(c, -M_PI / 4);
    fill(-12, -3, 18, 6, 0xF0A030);
    fill(-14, -3, 3, 6, 0xE07070);
    rgb(0xF3D9A8);
    cairo_move_to(c, 6, -3);
    cairo_line_to(c, 12, 0);
    cairo_line_to(c, 6, 3);
    cairo_close_path(c);
    cairo_fill(c);
    rgb(0x303030);
    cairo_move_to(c, 10, -1);
    cairo_line_to(c, 12, 0);
    cairo_line_to(c, 10, 1);
    cairo_close_path(c);
    cairo_fill(c);
    cairo_restore(c);
}

static void draw(int id) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    c = cairo_create(s);
    switch (id) {
        case 205:
            printer();
            grid(14, 16, 2, 2);
            break;  // one row
        case 206:
            printer();
            grid(14, 16, 1, 3);
            break;  // every row
        case 207:
            box(3, 4, 20, 24, 0xFFFFFF, 0x707070);  // a label with a gear
            for (int i = 0; i < 6; ++i) fill(6 + i * 2.6, 8, i % 2 ? 1 : 1.8, 9, 0x202020);
            gear(22, 22, 6);
            break;
        case 208:
            box(2, 6, 24, 18, 0xFFFFFF, 0x707070);  // a label being drawn on
            fill(5, 10, 12, 2, 0x5A8FD0);
            fill(5, 14, 8, 2, 0x5A8FD0);
            pencil();
            break;
    }
    char name[32];
    snprintf(name, sizeof name, "png/%d.png", id);
    cairo_surface_write_to_png(s, name);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

static void tree_images(void) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 48, 16);
    c = cairo_create(s);
    fill(0, 0, 48, 16, 0xFF00FF);
    for (int open = 0; open < 2; ++open) {  // the folders
        double x = open * 16;
        box(x + 1, 3, 7, 3, 0xE0B040, 0x9A7420);
        box(x + 1, 5, 14, 10, open ? 0xF6D878 : 0xF0C850, 0x9A7420);
    }
    box(34, 2, 12, 13, 0xFFFFFF, 0x606060);  // a label with bars
    for (int i = 0; i < 4; ++i) fill(36 + i * 2.5, 5, i % 2 ? 1 : 1.5, 7, 0x202020);
    cairo_surface_write_to_png(s, "BITMAP/14124.png");
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

int main(void) {
    for (int id = 205; id <= 208; ++id) draw(id);
    tree_images();
    return 0;
}
