// Draws the my-icons pane's toolbar image (app/resources/png/173.png): the
// "添加图片" button, a small picture with a green plus, 16 x 16 with alpha.
// Build: gcc make-image-pane-artwork.c $(pkg-config --cflags --libs cairo);
// run in app/resources.
#include <cairo.h>

int main(void) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* c = cairo_create(s);
    // The picture: a white card with a blue frame, a hill and a sun.
    cairo_rectangle(c, 0.5, 2.5, 12, 10);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_fill_preserve(c);
    cairo_set_source_rgb(c, 0.17, 0.42, 0.69);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    cairo_move_to(c, 2, 11);
    cairo_line_to(c, 5.5, 6);
    cairo_line_to(c, 8, 9);
    cairo_line_to(c, 9.5, 7.5);
    cairo_line_to(c, 11, 11);
    cairo_close_path(c);
    cairo_set_source_rgb(c, 0.35, 0.6, 0.3);
    cairo_fill(c);
    cairo_arc(c, 9.5, 5, 1.3, 0, 6.3);
    cairo_set_source_rgb(c, 0.95, 0.7, 0.1);
    cairo_fill(c);
    // The plus, bottom right.
    cairo_set_source_rgb(c, 0.1, 0.6, 0.2);
    cairo_rectangle(c, 11, 8, 2, 8);
    cairo_rectangle(c, 8, 11, 8, 2);
    cairo_fill(c);
    cairo_surface_write_to_png(s, "png/173.png");
    cairo_destroy(c);
    cairo_surface_destroy(s);
    return 0;
}
