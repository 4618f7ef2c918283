// Draws the editors' artwork (editors/resources/png): the text wizards'
// banner, 495 × 60, with the title "文本对象", its one-line description and a
// picture of a text frame. Build: gcc make-editor-artwork.c $(pkg-config
// --cflags --libs pangocairo); run in editors/resources/png with the project's
// FONTCONFIG_FILE so that the faces are the ones the tests use.
#include <pango/pangocairo.h>

static void text(cairo_t* c, const char* s, const char* font, double x, double y) {
    PangoLayout* l = pango_cairo_create_layout(c);
    PangoFontDescription* d = pango_font_description_from_string(font);
    pango_layout_set_font_description(l, d);
    pango_layout_set_text(l, s, -1);
    cairo_move_to(c, x, y);
    pango_cairo_show_layout(c, l);
    pango_font_description_free(d);
    g_object_unref(l);
}

int main(void) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 495, 60);
    cairo_t* c = cairo_create(s);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);
    cairo_set_source_rgb(c, 0, 0, 0);
    text(c, "文本对象", "Arial Bold 10.5px", 20, 8);
    text(c, "定义文本对象的内容、字体和数据源。", "Arial 10.5px", 40, 30);
    // A text frame with a large "A" and lines of text beside it.
    cairo_set_source_rgb(c, 0.85, 0.9, 0.97);
    cairo_rectangle(c, 425, 8, 56, 44);
    cairo_fill(c);
    cairo_set_source_rgb(c, 0.2, 0.35, 0.65);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, 425.5, 8.5, 55, 43);
    cairo_stroke(c);
    text(c, "A", "Liberation Serif Bold 28px", 431, 12);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(c, 455, 16 + i * 8, 20 - (i % 2) * 6, 2);
        cairo_fill(c);
    }
    cairo_set_source_rgb(c, 0.75, 0.75, 0.75);
    cairo_rectangle(c, 0, 59, 495, 1);
    cairo_fill(c);
    cairo_destroy(c);
    int rc = cairo_surface_write_to_png(s, "13251.png") == CAIRO_STATUS_SUCCESS ? 0 : 1;
    cairo_surface_destroy(s);
    return rc;
}
