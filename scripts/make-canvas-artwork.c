// Draws the design canvas's artwork (ui/resources): the scroll-bar arrows and
// tracks, the zoom slider, the three paper textures and the RFID marker.
// Build: gcc make-canvas-artwork.c $(pkg-config --cflags --libs cairo) -lm;
// run in ui/resources (writes BITMAP/<id>.png and PNG/<id>.png).
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

// Splits a packed 0xRRGGBB value into cairo's three 0-to-1 channels. For example, 0xC0C0C0 gives
// 192/255, about 0.753, for each channel.
static void rgb(cairo_t* c, int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
// Writes the surface as <dir>/<id>.png relative to the working directory. Nothing here creates
// BITMAP or PNG, so both must already exist.
static void save(cairo_surface_t* s, const char* dir, int id) {
    char n[64];
    snprintf(n, sizeof n, "%s/%d.png", dir, id);
    cairo_surface_flush(s);
    cairo_surface_write_to_png(s, n);
}
// dir: 0 left, 1 right, 2 up, 3 down; state: 0 normal, 1 disabled, 2 pressed.
static void arrow(int id, int dir, int state) {
    // Horizontal arrows are 16 wide by 15 high and vertical ones 15 by 16, the same sizes that
    // track uses for the matching bars.
    int w = dir < 2 ? 16 : 15, h = dir < 2 ? 15 : 16;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* c = cairo_create(s);
    rgb(c, state == 2 ? 0xC8D4E4 : 0xF0F0F0);
    cairo_paint(c);
    rgb(c, state == 2 ? 0x7890B0 : 0xC0C0C0);
    cairo_set_line_width(c, 1);
    // Offsetting by half a pixel puts the 1-pixel stroke on pixel centres, so the border covers
    // exactly the outer ring of pixels.
    cairo_rectangle(c, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(c);
    rgb(c, state == 1 ? 0xB4B4B4 : 0x404850);
    double cx = w / 2.0, cy = h / 2.0;
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    switch (dir) {
        // For a left arrow on 16 x 15, cx is 8 and cy is 7.5. The tip sits at (6, 7.5) and the
        // base runs from (10, 3.5) to (10, 11.5), which makes a triangle 4 wide and 8 high.
        case 0:
            cairo_move_to(c, cx - 2, cy);
            cairo_line_to(c, cx + 2, cy - 4);
            cairo_line_to(c, cx + 2, cy + 4);
            break;
        case 1:
            cairo_move_to(c, cx + 2, cy);
            cairo_line_to(c, cx - 2, cy - 4);
            cairo_line_to(c, cx - 2, cy + 4);
            break;
        case 2:
            cairo_move_to(c, cx, cy - 2);
            cairo_line_to(c, cx - 4, cy + 2);
            cairo_line_to(c, cx + 4, cy + 2);
            break;
        default:
            cairo_move_to(c, cx, cy + 2);
            cairo_line_to(c, cx - 4, cy - 2);
            cairo_line_to(c, cx + 4, cy - 2);
            break;
    }
    cairo_close_path(c);
    cairo_fill(c);
    save(s, "BITMAP", id);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
static void track(int id, int horizontal) {
    // The horizontal track gets a darker 1-pixel line along its top row, and the vertical one gets
    // it along its left column.
    int w = horizontal ? 16 : 15, h = horizontal ? 15 : 16;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* c = cairo_create(s);
    rgb(c, 0xE6E6E6);
    cairo_paint(c);
    rgb(c, 0xD0D0D0);
    if (horizontal)
        cairo_rectangle(c, 0, 0, w, 1);
    else
        cairo_rectangle(c, 0, 0, 1, h);
    cairo_fill(c);
    save(s, "BITMAP", id);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
// Textures: 1 box grain, 2 cloth weave, 3 wall bricks; light enough for text.
static void texture(int id, int kind) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 256, 256);
    cairo_t* c = cairo_create(s);
    // Seeding with the id makes each texture come out the same on every run with the same C
    // library.
    srand(id);
    if (kind == 1) {
        rgb(c, 0xE8D2AC);
        cairo_paint(c);
        cairo_set_line_width(c, 1);
        for (int y = 0; y < 256; y += 3) {
            // rand() % 5 gives 0 to 4, so up to 12 is added to each channel. Blue 0x94 becomes at
            // most 0xA0, so no channel carries into the next.
            int v = 0xD8BE94 + (rand() % 5) * 0x030303;
            rgb(c, v);
            cairo_move_to(c, 0, y + 0.5);
            // Each grain line is sampled every 32 pixels, 9 points from 0 to 256. It is bent by a
            // sine of at most one pixel, phase-shifted by y so that neighbouring lines differ.
            for (int x = 0; x <= 256; x += 32) cairo_line_to(c, x, y + 0.5 + sin((x + y) * 0.05));
            cairo_stroke(c);
        }
    } else if (kind == 2) {
        rgb(c, 0xF2EEE6);
        cairo_paint(c);
        // Every 4 pixels, a 2-wide vertical stripe and a 1-high horizontal stripe are laid. Their
        // shades swap with the parity of i/4, so i = 0 takes the second shade of each pair and i =
        // 4 the first.
        for (int i = 0; i < 256; i += 4) {
            rgb(c, (i / 4) % 2 ? 0xE4DED2 : 0xEAE5DB);
            cairo_rectangle(c, i, 0, 2, 256);
            cairo_fill(c);
            rgb(c, (i / 4) % 2 ? 0xE6E0D4 : 0xDDD6C8);
            cairo_rectangle(c, 0, i, 256, 1);
            cairo_fill(c);
        }
    } else {
        rgb(c, 0xD9D4CC);
        cairo_paint(c);
        for (int row = 0; row < 8; ++row) {
            for (int col = -1; col < 5; ++col) {
                // Odd rows shift right by 32, and col starts at -1 so that a shifted row still has
                // a brick at its left edge (row 1, col -1 spans x -30 to 30). Bricks of 60 x 28 on
                // a 64 x 32 pitch leave 4-pixel joints.
                double x = col * 64 + (row % 2) * 32 + 2, y = row * 32 + 2;
                rgb(c, 0xECE6DC - (rand() % 4) * 0x020202);
                cairo_rectangle(c, x, y, 60, 28);
                cairo_fill(c);
            }
        }
    }
    save(s, "PNG", id);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
// The RFID marker: a tag outline with an antenna coil and the word RFID,
// translucent so that the label stays readable under it.
static void rfid(void) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 359);
    cairo_t* c = cairo_create(s);
    cairo_set_source_rgba(c, 0.2, 0.45, 0.85, 0.35);
    cairo_set_line_width(c, 14);
    cairo_rectangle(c, 10, 10, 580, 339);
    cairo_stroke(c);
    cairo_set_line_width(c, 8);
    for (int i = 0; i < 5; ++i) {
        double m = 40 + i * 20;
        cairo_rectangle(c, m, m, 600 - 2 * m, 359 - 2 * m);
        cairo_stroke(c);
    }
    cairo_select_font_face(c, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, 96);
    cairo_text_extents_t e;
    cairo_text_extents(c, "RFID", &e);
    // Subtracting the bearings and half the ink size centres the glyphs' ink box on (300, 180),
    // whatever the font's metrics.
    cairo_move_to(c, 300 - e.width / 2 - e.x_bearing, 180 - e.height / 2 - e.y_bearing);
    cairo_set_source_rgba(c, 0.2, 0.45, 0.85, 0.5);
    cairo_show_text(c, "RFID");
    save(s, "PNG", 12535);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}
int main(void) {
    arrow(12500, 0, 0);
    arrow(12501, 0, 1);
    arrow(12514, 0, 2);
    arrow(12503, 1, 0);
    arrow(12502, 1, 1);
    arrow(12515, 1, 2);
    arrow(12508, 2, 0);
    arrow(12506, 2, 1);
    arrow(12516, 2, 2);
    arrow(12509, 3, 0);
    arrow(12507, 3, 1);
    arrow(12517, 3, 2);
    track(12505, 1);
    track(12511, 0);
    {  // zoom-slider track 138 x 4 and thumb 7 x 12
        // The 4-row track has its top two rows darker and its bottom two lighter. The 7 x 12 thumb
        // below is a 1-pixel dark border around a 5 x 10 lighter face.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 138, 4);
        cairo_t* c = cairo_create(s);
        rgb(c, 0xA8A8A8);
        cairo_paint(c);
        rgb(c, 0xD8D8D8);
        cairo_rectangle(c, 0, 2, 138, 2);
        cairo_fill(c);
        save(s, "BITMAP", 12512);
        cairo_destroy(c);
        cairo_surface_destroy(s);
        s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 7, 12);
        c = cairo_create(s);
        rgb(c, 0x5A6B82);
        cairo_paint(c);
        rgb(c, 0x8CA0BC);
        cairo_rectangle(c, 1, 1, 5, 10);
        cairo_fill(c);
        save(s, "BITMAP", 12513);
        cairo_destroy(c);
        cairo_surface_destroy(s);
    }
    texture(12519, 1);
    texture(12520, 2);
    texture(12518, 3);
    rfid();
    return 0;
}
