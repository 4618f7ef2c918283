// Draws the data dialogs' list icons (data/wx/resources/png), our own artwork:
// 13482 and 13483, the query scheme (a funnel) at 32 and 16 pixels; 15410, the
// data source (a database drum) at 16; 15411 and 15412, the data set (a table
// with its header row) at 32 and 16. Transparent backgrounds.
// Build: gcc make-data-artwork.c $(pkg-config --cflags --libs cairo); run in
// data/wx/resources/png.
#include <cairo.h>
#include <stdio.h>

// Creates a transparent square and scales it so that every shape is drawn in 32-unit coordinates.
// At size 16 the scale is 0.5, so the funnel's corner (29, 5) lands at (14.5, 2.5).
static cairo_t* begin(cairo_surface_t** s, int size) {
    *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* c = cairo_create(*s);
    cairo_scale(c, size / 32.0, size / 32.0);
    return c;
}

// Writes <id>.png in the working directory. Destroying the context first leaves the surface and
// its pixels in place for the write.
static void end(cairo_surface_t* s, cairo_t* c, int id) {
    char name[32];
    snprintf(name, sizeof name, "%d.png", id);
    cairo_destroy(c);
    cairo_surface_write_to_png(s, name);
    cairo_surface_destroy(s);
}

static void funnel(int id, int size) {
    cairo_surface_t* s;
    cairo_t* c = begin(&s, size);
    cairo_move_to(c, 3, 5);
    cairo_line_to(c, 29, 5);
    cairo_line_to(c, 19, 17);
    cairo_line_to(c, 19, 27);
    cairo_line_to(c, 13, 30);
    cairo_line_to(c, 13, 17);
    cairo_close_path(c);
    cairo_set_source_rgb(c, 0.27, 0.55, 0.85);
    // fill_preserve keeps the outline path, so the same shape can then be stroked in the darker
    // colour.
    cairo_fill_preserve(c);
    cairo_set_line_width(c, 1.5);
    cairo_set_source_rgb(c, 0.1, 0.3, 0.55);
    cairo_stroke(c);
    end(s, c, id);
}

static void drum(int id, int size) {
    cairo_surface_t* s;
    cairo_t* c = begin(&s, size);
    cairo_set_line_width(c, 2);
    // Bands are drawn bottom first (top = 22, 14, 6), so each higher band's rounded bottom is
    // painted over the band below it.
    for (int band = 2; band >= 0; --band) {
        double top = 6 + band * 8;
        // The arc is built under a 12 x 4 scale to form half an ellipse. The matrix is restored
        // before stroking so that the 2-unit line width is not squashed.
        cairo_save(c);
        cairo_translate(c, 16, top + 8);
        cairo_scale(c, 12, 4);
        cairo_arc(c, 0, 0, 1, 0, 3.14159265);
        cairo_restore(c);
        cairo_line_to(c, 4, top);
        cairo_line_to(c, 28, top);
        cairo_close_path(c);
        cairo_set_source_rgb(c, 0.33, 0.66, 0.38);
        cairo_fill_preserve(c);
        cairo_set_source_rgb(c, 0.12, 0.38, 0.16);
        cairo_stroke(c);
    }
    // The lighter full ellipse at y 6 caps the top band.
    cairo_save(c);
    cairo_translate(c, 16, 6);
    cairo_scale(c, 12, 4);
    cairo_arc(c, 0, 0, 1, 0, 2 * 3.14159265);
    cairo_restore(c);
    cairo_set_source_rgb(c, 0.55, 0.82, 0.58);
    cairo_fill_preserve(c);
    cairo_set_source_rgb(c, 0.12, 0.38, 0.16);
    cairo_stroke(c);
    end(s, c, id);
}

static void table(int id, int size) {
    cairo_surface_t* s;
    cairo_t* c = begin(&s, size);
    cairo_rectangle(c, 3, 5, 26, 22);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_fill(c);
    cairo_rectangle(c, 3, 5, 26, 6);
    cairo_set_source_rgb(c, 0.93, 0.6, 0.2);
    cairo_fill(c);
    cairo_set_line_width(c, 1.5);
    cairo_set_source_rgb(c, 0.45, 0.3, 0.1);
    cairo_rectangle(c, 3, 5, 26, 22);
    // One stroke draws the outline, the row lines at y 11, 16, 21 and 26, and the two column
    // lines. The line at y 11 is the header's lower edge.
    for (int y = 11; y < 27; y += 5) {
        cairo_move_to(c, 3, y);
        cairo_line_to(c, 29, y);
    }
    cairo_move_to(c, 12, 5);
    cairo_line_to(c, 12, 27);
    cairo_move_to(c, 20, 5);
    cairo_line_to(c, 20, 27);
    cairo_stroke(c);
    end(s, c, id);
}

int main(void) {
    funnel(13482, 32);
    funnel(13483, 16);
    drum(15410, 16);
    table(15411, 32);
    table(15412, 16);
    return 0;
}
