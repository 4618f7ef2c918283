// Draws the pictures of the about box and the add-in manager
// (app/resources/png/<id>.png): the logo 15110, the close image 15112 and its
// hover form 15113, the component icons 601 (control), 602 (spreadsheet
// add-in) and 603 (quick input), 48 x 48, and 3079, the empty list.
// Build: gcc make-dialog-artwork.c $(pkg-config --cflags --libs cairo) -lm;
// run in app/resources.
#include <cairo.h>
#include <math.h>
#include <stdio.h>

static cairo_t* c;
static cairo_surface_t* s;
static void rgb(int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
static void begin(int w, int h) {
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    c = cairo_create(s);
}
static void end(const char* path) {
    cairo_destroy(c);
    cairo_surface_write_to_png(s, path);
    cairo_surface_destroy(s);
}
static void rounded(double x, double y, double w, double h, double r) {
    cairo_new_sub_path(c);
    cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(c, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(c);
}
static void text(const char* t, const char* face, double size, int bold, int col, double x, double y) {
    cairo_select_font_face(c, face, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c, size);
    rgb(col);
    cairo_move_to(c, x, y);
    cairo_show_text(c, t);
}
// A few bars of a barcode in a box: the mark of the logo and of the quick-input icon.
static void bars(double x, double y, double h, double unit, int col) {
    static const int widths[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1, 2};
    rgb(col);
    for (int i = 0; i < 18; ++i) {
        if (i % 2 == 0) cairo_rectangle(c, x, y, widths[i] * unit, h);
        x += widths[i] * unit;
    }
    cairo_fill(c);
}
static void cross(int size, double inset, int col, double width) {
    rgb(col);
    cairo_set_line_width(c, width);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(c, inset, inset);
    cairo_line_to(c, size - inset, size - inset);
    cairo_move_to(c, size - inset, inset);
    cairo_line_to(c, inset, size - inset);
    cairo_stroke(c);
}

int main(void) {
    // Logo: a blue tile with bars, the product name beside it.
    begin(220, 64);
    rounded(4, 4, 56, 56, 10);
    rgb(0x009bde);
    cairo_fill(c);
    bars(12, 14, 28, 1.6, 0xffffff);
    rgb(0xffffff);
    cairo_rectangle(c, 12, 46, 40, 3);
    cairo_fill(c);
    text("乔码森", "Noto Sans CJK SC", 30, 1, 0x222222, 72, 40);
    text("LABEL DESIGNER", "Liberation Sans", 10, 0, 0x009bde, 74, 56);
    end("png/15110.png");

    // Close: a grey cross, and on hover a white cross on red.
    begin(20, 20);
    cross(20, 5, 0x888888, 2);
    end("png/15112.png");
    begin(20, 20);
    rounded(0, 0, 20, 20, 3);
    rgb(0xe04343);
    cairo_fill(c);
    cross(20, 5, 0xffffff, 2);
    end("png/15113.png");

    // Spreadsheet add-in: a green sheet with a grid.
    begin(48, 48);
    rounded(4, 6, 40, 36, 4);
    rgb(0x1f8b4c);
    cairo_fill(c);
    rgb(0xffffff);
    cairo_rectangle(c, 10, 12, 28, 24);
    cairo_fill(c);
    rgb(0x1f8b4c);
    cairo_set_line_width(c, 1.5);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(c, 10, 12 + i * 6);
        cairo_line_to(c, 38, 12 + i * 6);
    }
    cairo_move_to(c, 20, 12);
    cairo_line_to(c, 20, 36);
    cairo_move_to(c, 29, 12);
    cairo_line_to(c, 29, 36);
    cairo_stroke(c);
    end("png/602.png");

    // Control: a blue component block with pins.
    begin(48, 48);
    rgb(0x3a6ea5);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(c, 12 + i * 7, 4, 3, 8);
        cairo_rectangle(c, 12 + i * 7, 36, 3, 8);
    }
    cairo_fill(c);
    rounded(6, 10, 36, 28, 4);
    cairo_fill(c);
    text("API", "Liberation Sans", 12, 1, 0xffffff, 13, 29);
    end("png/601.png");

    // Quick input: an orange form with a barcode on it.
    begin(48, 48);
    rounded(6, 4, 36, 40, 4);
    rgb(0xf08c00);
    cairo_fill(c);
    rgb(0xffffff);
    cairo_rectangle(c, 11, 10, 26, 4);
    cairo_rectangle(c, 11, 18, 18, 4);
    cairo_fill(c);
    bars(12, 27, 11, 1.0, 0xffffff);
    end("png/603.png");

    // The empty list: a grey open box.
    begin(96, 80);
    rgb(0xcfd4da);
    cairo_set_line_width(c, 3);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(c, 14, 34);
    cairo_line_to(c, 48, 48);
    cairo_line_to(c, 82, 34);
    cairo_line_to(c, 82, 66);
    cairo_line_to(c, 48, 76);
    cairo_line_to(c, 14, 66);
    cairo_close_path(c);
    cairo_move_to(c, 48, 48);
    cairo_line_to(c, 48, 76);
    cairo_move_to(c, 14, 34);
    cairo_line_to(c, 30, 18);
    cairo_line_to(c, 62, 28);
    cairo_move_to(c, 82, 34);
    cairo_line_to(c, 66, 18);
    cairo_line_to(c, 34, 28);
    cairo_stroke(c);
    end("png/3079.png");
    return 0;
}
