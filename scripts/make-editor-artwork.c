// Draws the editors' artwork (editors/resources/png): the text wizards'
// banner, 495 × 60, with the title "文本对象", its one-line description and a
// picture of a text frame; and the eight word-art style pictures, 110 × 85
// each side by side on red (the list's transparent colour). Build: gcc make-editor-artwork.c $(pkg-config
// --cflags --libs pangocairo); run in editors/resources/png with the project's
// FONTCONFIG_FILE so that the faces are the ones the tests use.
#include <math.h>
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

// One letter of the word-art sample at (x, y), turned by angle and scaled.
static void letter(cairo_t* c, char ch, double x, double y, double angle, double sx, double sy) {
    char s[2] = {ch, 0};
    cairo_save(c);
    cairo_translate(c, x, y);
    cairo_rotate(c, angle);
    cairo_scale(c, sx, sy);
    cairo_text_extents_t e;
    cairo_text_extents(c, s, &e);
    cairo_move_to(c, -e.x_advance / 2, e.height / 2);
    cairo_show_text(c, s);
    cairo_restore(c);
}

// The pictures in the order of the style chooser's image list: slant right,
// slant left, far to near, near to far, free stretch, circle, arc up, arc down.
static int wordArtStyles(void) {
    const int w = 110, h = 85;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8 * w, h);
    cairo_t* c = cairo_create(s);
    cairo_set_source_rgb(c, 1, 0, 0);
    cairo_paint(c);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_NONE);  // no red fringes at the mask
    cairo_set_font_options(c, o);
    cairo_font_options_destroy(o);
    cairo_select_font_face(c, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(c, 0.1, 0.25, 0.6);
    const char* word = "ABCD";
    for (int p = 0; p < 8; ++p) {
        double x0 = p * w;
        cairo_save(c);
        cairo_rectangle(c, x0, 0, w, h);
        cairo_clip(c);
        cairo_set_font_size(c, 26);
        for (int i = 0; i < 4; ++i) {
            double t = (i - 1.5) / 1.5;  // -1 .. 1 across the word
            double x = x0 + w / 2 + t * 36, y = h / 2;
            switch (p) {
                case 0:  // slant right: the tops lean right
                case 1: {
                    cairo_save(c);
                    cairo_matrix_t m;
                    cairo_matrix_init(&m, 1, 0, p == 0 ? -0.45 : 0.45, 1, 0, 0);
                    cairo_translate(c, x, y);
                    cairo_transform(c, &m);
                    letter(c, word[i], 0, 0, 0, 1, 1.3);
                    cairo_restore(c);
                    break;
                }
                case 2:  // far to near: growing
                case 3: {
                    double k = p == 2 ? 0.55 + 0.3 * (t + 1) : 1.15 - 0.3 * (t + 1);
                    letter(c, word[i], x, y, 0, k, k * 1.5);
                    break;
                }
                case 4:
                    letter(c, word[i], x, y, 0, 1.1, 2.2);
                    break;
                case 5: {
                    double a = -M_PI / 2 + i * M_PI / 2;
                    letter(c, word[i], x0 + w / 2 + 26 * cos(a), h / 2 + 26 * sin(a), a + M_PI / 2, 0.8, 0.8);
                    break;
                }
                case 6:
                case 7: {
                    double a = t * 0.7, r = 70;
                    double cy = p == 6 ? h / 2 + r - 10 : h / 2 - r + 10;
                    double dir = p == 6 ? -1 : 1;
                    letter(c, word[i], x0 + w / 2 + r * sin(a), cy + dir * r * cos(a), p == 6 ? a : -a, 1, 1);
                    break;
                }
            }
        }
        cairo_restore(c);
    }
    cairo_destroy(c);
    int rc = cairo_surface_write_to_png(s, "13542.png") == CAIRO_STATUS_SUCCESS ? 0 : 1;
    cairo_surface_destroy(s);
    return rc;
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
    return rc | wordArtStyles();
}
