// Draws the artwork of the add-in's embedded designer (addin/kernel/resources/
// BITMAP): the tool bar's buttons and background, the tool palette, the edit
// buttons and their group background, the pane background and collapse boxes,
// the tab strip's and the data-field bar's backgrounds, the "JSON格式" button
// and the about box's picture. Each button comes in its states (normal, hover,
// pressed or checked, disabled) over a transparent background, its symbol drawn
// with paths. Build: gcc make-designer-artwork.c $(pkg-config --cflags --libs
// cairo) -lm; run in addin/kernel/resources/BITMAP.
#include <cairo.h>
#include <math.h>
#include <stdio.h>

// Splits a packed 0xRRGGBB colour into cairo's three 0-to-1 channels. For example, 0x1F5FA8 gives
// 31/255, 95/255 and 168/255.
static void rgb(cairo_t* c, int v) {
    cairo_set_source_rgb(c, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
}
static void fill(cairo_t* c, double x, double y, double w, double h, int col) {
    rgb(c, col);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}
// The half-pixel offset places a 1-pixel stroke on pixel centres, so the frame is exactly the
// outermost ring of the w x h box.
static void frame(cairo_t* c, double x, double y, double w, double h, int col) {
    rgb(c, col);
    cairo_set_line_width(c, 1);
    cairo_rectangle(c, x + .5, y + .5, w - 1, h - 1);
    cairo_stroke(c);
}
// Starts a fresh path, dropping any pending one, and traces four quarter arcs clockwise from the
// top-right corner. r must not exceed half of w or h. Callers fill, stroke or clip the result.
static void round_rect(cairo_t* c, double x, double y, double w, double h, double r) {
    cairo_new_path(c);
    cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(c, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(c);
}
static void line(cairo_t* c, double x1, double y1, double x2, double y2, double w, int col) {
    rgb(c, col);
    cairo_set_line_width(c, w);
    cairo_move_to(c, x1, y1);
    cairo_line_to(c, x2, y2);
    cairo_stroke(c);
}
// Returns a transparent surface and passes its context back through c. save releases both.
static cairo_surface_t* surface(int w, int h, cairo_t** c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    *c = cairo_create(s);
    return s;
}
// Returns an opaque surface already painted with bg before any other drawing.
static cairo_surface_t* opaque(int w, int h, int bg, cairo_t** c) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    *c = cairo_create(s);
    rgb(*c, bg);
    cairo_paint(*c);
    return s;
}
// Writes <id>.png in the working directory and destroys both c and s, so neither may be used after
// this call.
static void save(cairo_surface_t* s, cairo_t* c, int id) {
    char n[32];
    cairo_surface_flush(s);
    sprintf(n, "%d.png", id);
    cairo_surface_write_to_png(s, n);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

/* Button states. */
#define TOOLBAR 0xEEF3FA
#define BAR 0xE4ECF6
enum { NORMAL, HOVER, PRESSED, DISABLED };
// NORMAL and HOVER share the same blue ink. Only PRESSED darkens it, and DISABLED turns it grey.
static int ink_of(int state) { return state == DISABLED ? 0xA8A8A8 : state == PRESSED ? 0x0B3F7A : 0x1F5FA8; }
/* The colour each kind of button stands on (the toolkit draws bitmaps opaque). */
static int g_under = 0xFFFFFF;
// face reads g_under, so each caller sets it first: states by button width, tool to white and
// json_button to BAR. The paint makes the whole ARGB32 surface opaque. Only hover and pressed get
// a rounded face inset by 1 pixel; normal and disabled show the plain ground.
static void face(cairo_t* c, int w, int h, int state) {
    rgb(c, g_under);
    cairo_paint(c);
    if (state == HOVER || state == PRESSED) {
        round_rect(c, 1, 1, w - 2, h - 2, 3);
        rgb(c, state == HOVER ? 0xDCEBFC : 0xB9D4F3);
        cairo_fill_preserve(c);
        rgb(c, state == HOVER ? 0x7DA2CE : 0x4F7BB0);
        cairo_set_line_width(c, 1);
        cairo_stroke(c);
    }
}

/* Symbols in a unit square scaled to the button, ink by state. */
typedef void (*Symbol)(cairo_t* c, int ink);
// Draws a page with a folded corner. The white body is filled, its outline is stroked in the ink,
// and then the two fold edges are drawn.
static void sym_new(cairo_t* c, int ink) {
    rgb(c, 0xFFFFFF);
    cairo_move_to(c, .25, .12);
    cairo_line_to(c, .62, .12);
    cairo_line_to(c, .78, .28);
    cairo_line_to(c, .78, .88);
    cairo_line_to(c, .25, .88);
    cairo_close_path(c);
    cairo_fill_preserve(c);
    rgb(c, ink);
    // Widths are in unit-square coordinates. On a 32-pixel tool-bar button with inset 5, the
    // square is 22 pixels wide, so .05 is about 1.1 pixels.
    cairo_set_line_width(c, .05);
    cairo_stroke(c);
    line(c, .62, .12, .62, .28, .05, ink);
    line(c, .62, .28, .78, .28, .05, ink);
}
static void sym_open(cairo_t* c, int ink) {
    rgb(c, 0xF2C94C);
    cairo_move_to(c, .12, .3);
    cairo_line_to(c, .4, .3);
    cairo_line_to(c, .46, .38);
    cairo_line_to(c, .86, .38);
    cairo_line_to(c, .86, .82);
    cairo_line_to(c, .12, .82);
    cairo_close_path(c);
    cairo_fill_preserve(c);
    rgb(c, ink);
    cairo_set_line_width(c, .05);
    cairo_stroke(c);
}
// The ink square is filled first and the two white rectangles are cut out of it afterwards.
// Reversing the order would hide them.
static void sym_save(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_rectangle(c, .15, .15, .7, .7);
    cairo_fill(c);
    rgb(c, 0xFFFFFF);
    cairo_rectangle(c, .28, .18, .44, .24);
    cairo_fill(c);
    cairo_rectangle(c, .3, .58, .4, .24);
    cairo_fill(c);
}
static void sym_print(cairo_t* c, int ink) {
    rgb(c, 0xFFFFFF);
    cairo_rectangle(c, .3, .12, .4, .3);
    cairo_fill(c);
    rgb(c, ink);
    cairo_set_line_width(c, .05);
    cairo_rectangle(c, .3, .12, .4, .3);
    cairo_stroke(c);
    // The printer body is filled after the upper sheet and overlaps its bottom edge (.40 to .42).
    // The lower sheet is drawn last so that it sits on top of the body.
    rgb(c, ink);
    cairo_rectangle(c, .12, .4, .76, .32);
    cairo_fill(c);
    rgb(c, 0xFFFFFF);
    cairo_rectangle(c, .3, .62, .4, .26);
    cairo_fill(c);
    rgb(c, ink);
    cairo_rectangle(c, .3, .62, .4, .26);
    cairo_stroke(c);
}
static void sym_preview(cairo_t* c, int ink) {
    // Reuses the page drawing and adds a lens and handle over it.
    sym_new(c, ink);
    rgb(c, ink);
    cairo_set_line_width(c, .07);
    cairo_arc(c, .5, .52, .16, 0, 2 * M_PI);
    cairo_stroke(c);
    line(c, .62, .64, .8, .84, .09, ink);
}
static void sym_close(cairo_t* c, int ink) {
    line(c, .25, .25, .75, .75, .12, ink);
    line(c, .75, .25, .25, .75, .12, ink);
}
static void sym_ruler(cairo_t* c, int ink) {
    rgb(c, 0xF5DE8C);
    cairo_rectangle(c, .1, .35, .8, .3);
    cairo_fill(c);
    rgb(c, ink);
    cairo_set_line_width(c, .04);
    cairo_rectangle(c, .1, .35, .8, .3);
    cairo_stroke(c);
    // Ticks run from x .2 to .8. Odd i stop at .45 and even i run to .52, so i = 1 gives a short
    // tick at .2 and i = 2 a long one at .3.
    for (int i = 1; i < 8; ++i) line(c, .1 + i * .1, .35, .1 + i * .1, i % 2 ? .45 : .52, .03, ink);
}
static void arrow_turn(cairo_t* c, int ink, int redo) {
    cairo_save(c);
    // For redo, translate(1, 0) followed by scale(-1, 1) maps x to 1 - x, mirroring the undo
    // arrow. save/restore keeps the mirror from leaking to the caller.
    if (redo) {
        cairo_translate(c, 1, 0);
        cairo_scale(c, -1, 1);
    }
    rgb(c, ink);
    cairo_set_line_width(c, .1);
    // With y pointing down, the arc from π to 2.2π starts at the circle's left point (.30, .58).
    // It passes over the top and ends a little below the right side. The arrowhead is drawn near
    // its start.
    cairo_arc(c, .55, .58, .25, M_PI, 2.2 * M_PI);
    cairo_stroke(c);
    cairo_move_to(c, .14, .58);
    cairo_line_to(c, .42, .58);
    cairo_line_to(c, .28, .38);
    cairo_close_path(c);
    cairo_fill(c);
    cairo_restore(c);
}
static void sym_undo(cairo_t* c, int ink) { arrow_turn(c, ink, 0); }
static void sym_redo(cairo_t* c, int ink) { arrow_turn(c, ink, 1); }
static void lens(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .08);
    cairo_arc(c, .42, .42, .25, 0, 2 * M_PI);
    cairo_stroke(c);
    line(c, .6, .6, .86, .86, .12, ink);
}
static void sym_zoom_in(cairo_t* c, int ink) {
    lens(c, ink);
    line(c, .3, .42, .54, .42, .07, ink);
    line(c, .42, .3, .42, .54, .07, ink);
}
static void sym_zoom_out(cairo_t* c, int ink) {
    lens(c, ink);
    line(c, .3, .42, .54, .42, .07, ink);
}
static void sym_actual(cairo_t* c, int ink) {
    lens(c, ink);
    rgb(c, ink);
    cairo_select_font_face(c, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Font size is in user units too, so .3 of the 22-pixel square gives a font size of about 6.6
    // pixels.
    cairo_set_font_size(c, .3);
    cairo_move_to(c, .29, .52);
    cairo_show_text(c, "1:1");
}
static void sym_painter(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_rectangle(c, .2, .12, .6, .24);
    cairo_fill(c);
    line(c, .8, .24, .88, .24, .05, ink);
    line(c, .88, .24, .88, .46, .05, ink);
    line(c, .88, .46, .5, .46, .05, ink);
    line(c, .5, .46, .5, .58, .06, ink);
    rgb(c, 0xC0803A);
    cairo_rectangle(c, .43, .58, .14, .3);
    cairo_fill(c);
}
static void sym_settings(cairo_t* c, int ink) {
    rgb(c, ink);
    // Each of the 8 teeth is a .14 x .2 rectangle rotated by i x 45° about the centre, spanning
    // radius .2 to .4. The disc of radius .26 covers their inner ends so they join into one wheel,
    // and a white hole of radius .1 is punched last.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_save(c);
        cairo_translate(c, .5, .5);
        cairo_rotate(c, a);
        cairo_rectangle(c, -.07, -.4, .14, .2);
        cairo_fill(c);
        cairo_restore(c);
    }
    cairo_arc(c, .5, .5, .26, 0, 2 * M_PI);
    cairo_fill(c);
    rgb(c, 0xFFFFFF);
    cairo_arc(c, .5, .5, .1, 0, 2 * M_PI);
    cairo_fill(c);
}
static void sym_about(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_arc(c, .5, .5, .38, 0, 2 * M_PI);
    cairo_fill(c);
    rgb(c, 0xFFFFFF);
    cairo_rectangle(c, .45, .42, .1, .32);
    cairo_fill(c);
    cairo_arc(c, .5, .3, .06, 0, 2 * M_PI);
    cairo_fill(c);
}

// Paints the face, then maps the symbol's unit square onto the button minus inset on each side. A
// 32 x 32 button with inset 5 gives 22 x 22 at (5, 5). A 24 x 21 button with inset 3.5 gives 17 x
// 14, a non-uniform scale that stretches the symbol and its line widths unequally.
static void button(int id, int w, int h, Symbol sym, int state, double inset) {
    cairo_t* c;
    cairo_surface_t* s = surface(w, h, &c);
    face(c, w, h, state);
    cairo_save(c);
    cairo_translate(c, inset, inset);
    cairo_scale(c, w - 2 * inset, h - 2 * inset);
    sym(c, ink_of(state));
    cairo_restore(c);
    save(s, c, id);
}
static void states(int normal, int hover, int pressed, int disabled, int w, int h, Symbol sym, double inset) {
    // Only 32-wide buttons stand on TOOLBAR; the 20-wide edit buttons get white.
    g_under = w == 32 ? TOOLBAR : 0xFFFFFF;
    button(normal, w, h, sym, NORMAL, inset);
    button(hover, w, h, sym, HOVER, inset);
    button(pressed, w, h, sym, PRESSED, inset);
    // The settings call passes the same id as normal and disabled. Drawing the disabled image
    // would then overwrite the normal file with the grey version, so it is skipped and only three
    // images are written.
    if (disabled != normal) button(disabled, w, h, sym, DISABLED, inset);
}

/* Palette tools. */
static void t_select(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_move_to(c, .3, .1);
    cairo_line_to(c, .3, .85);
    cairo_line_to(c, .47, .66);
    cairo_line_to(c, .6, .92);
    cairo_line_to(c, .7, .86);
    cairo_line_to(c, .58, .62);
    cairo_line_to(c, .8, .6);
    cairo_close_path(c);
    cairo_fill(c);
}
static void t_line(cairo_t* c, int ink) { line(c, .15, .85, .85, .15, .1, ink); }
static void t_rect(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .09);
    cairo_rectangle(c, .15, .2, .7, .6);
    cairo_stroke(c);
}
static void t_ellipse(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .09);
    cairo_save(c);
    cairo_translate(c, .5, .5);
    cairo_scale(c, .36, .3);
    cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(c);
    cairo_stroke(c);
}
static void t_diamond(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .09);
    cairo_move_to(c, .5, .1);
    cairo_line_to(c, .88, .5);
    cairo_line_to(c, .5, .9);
    cairo_line_to(c, .12, .5);
    cairo_close_path(c);
    cairo_stroke(c);
}
static void t_table(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .07);
    cairo_rectangle(c, .12, .15, .76, .7);
    cairo_stroke(c);
    line(c, .12, .38, .88, .38, .06, ink);
    line(c, .12, .62, .88, .62, .06, ink);
    line(c, .5, .15, .5, .85, .06, ink);
}
static void t_text(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_rectangle(c, .2, .12, .6, .14);
    cairo_fill(c);
    cairo_rectangle(c, .43, .12, .14, .74);
    cairo_fill(c);
    cairo_move_to(c, .82, .7);
    cairo_line_to(c, .94, .7);
    cairo_line_to(c, .88, .8);
    cairo_close_path(c);
    cairo_fill(c);
}
static void t_image(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .07);
    cairo_rectangle(c, .1, .15, .8, .7);
    cairo_stroke(c);
    rgb(c, 0x3C8C3C);
    cairo_move_to(c, .15, .8);
    cairo_line_to(c, .42, .45);
    cairo_line_to(c, .65, .8);
    cairo_close_path(c);
    cairo_fill(c);
    rgb(c, 0xE0A000);
    cairo_arc(c, .7, .35, .09, 0, 2 * M_PI);
    cairo_fill(c);
}
// The 11 widths alternate bar and gap, starting with a bar, so six bars are filled. The widths add
// to .70, running from x .1 to .8.
static void t_barcode(cairo_t* c, int ink) {
    double w[] = {.05, .09, .04, .04, .12, .05, .08, .04, .04, .1, .05};
    double x = .1;
    for (int i = 0; i < 11; ++i) {
        if (i % 2 == 0) {
            rgb(c, ink);
            cairo_rectangle(c, x, .15, w[i], .7);
            cairo_fill(c);
        }
        x += w[i];
    }
}
static void t_qr(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .07);
    // The three corner squares are stroked together, then the seven small squares below are filled
    // with a single fill.
    cairo_rectangle(c, .12, .12, .28, .28);
    cairo_rectangle(c, .6, .12, .28, .28);
    cairo_rectangle(c, .12, .6, .28, .28);
    cairo_stroke(c);
    cairo_rectangle(c, .21, .21, .1, .1);
    cairo_rectangle(c, .69, .21, .1, .1);
    cairo_rectangle(c, .21, .69, .1, .1);
    cairo_rectangle(c, .6, .6, .1, .1);
    cairo_rectangle(c, .78, .6, .1, .1);
    cairo_rectangle(c, .69, .69, .1, .1);
    cairo_rectangle(c, .6, .78, .1, .1);
    cairo_rectangle(c, .78, .78, .1, .1);
    cairo_fill(c);
}

// Unlike states, tool always writes all four files, takes the checked id second, and fixes the
// size at 24 x 21 with inset 3.5 on white.
static void tool(int normal, int checked, int hover, int disabled, Symbol sym) {
    g_under = 0xFFFFFF;
    button(normal, 24, 21, sym, NORMAL, 3.5);
    button(checked, 24, 21, sym, PRESSED, 3.5);
    button(hover, 24, 21, sym, HOVER, 3.5);
    button(disabled, 24, 21, sym, DISABLED, 3.5);
}

/* Edit buttons 20 x 18: bars and arrows. */
static int g_mode;
static void bar(cairo_t* c, int ink, double x, double y, double w, double h) {
    rgb(c, ink);
    cairo_rectangle(c, x, y, w, h);
    cairo_fill(c);
}
// g_mode, set by edit before it calls states, picks the variant. Modes 0 to 2 put a horizontal
// guide at the top, middle or bottom with two vertical bars aligned to it. Modes 3 to 5 put a
// vertical guide at the left, centre or right with horizontal bars. Any other value draws nothing.
static void e_align(cairo_t* c, int ink) {
    switch (g_mode) {
        case 0:
            line(c, .05, .08, .95, .08, .08, ink);
            bar(c, ink, .15, .12, .25, .7);
            bar(c, ink, .55, .12, .25, .45);
            break;
        case 1:
            line(c, .05, .5, .95, .5, .06, ink);
            bar(c, ink, .15, .12, .25, .76);
            bar(c, ink, .55, .27, .25, .46);
            break;
        case 2:
            line(c, .05, .92, .95, .92, .08, ink);
            bar(c, ink, .15, .18, .25, .7);
            bar(c, ink, .55, .43, .25, .45);
            break;
        case 3:
            line(c, .08, .05, .08, .95, .08, ink);
            bar(c, ink, .12, .15, .75, .25);
            bar(c, ink, .12, .58, .45, .25);
            break;
        case 4:
            line(c, .5, .05, .5, .95, .06, ink);
            bar(c, ink, .12, .15, .76, .25);
            bar(c, ink, .27, .58, .46, .25);
            break;
        case 5:
            line(c, .92, .05, .92, .95, .08, ink);
            bar(c, ink, .13, .15, .75, .25);
            bar(c, ink, .43, .58, .45, .25);
            break;
    }
}
static void e_centre(cairo_t* c, int ink) {
    rgb(c, ink);
    cairo_set_line_width(c, .06);
    cairo_rectangle(c, .05, .05, .9, .9);
    cairo_stroke(c);
    // Both variants draw the same centred square. Mode 0 adds a vertical guide, and every other
    // mode adds a horizontal one.
    if (g_mode == 0) {
        bar(c, ink, .3, .3, .4, .4);
        line(c, .5, .1, .5, .9, .04, ink);
    } else {
        bar(c, ink, .3, .3, .4, .4);
        line(c, .1, .5, .9, .5, .04, ink);
    }
}
static void e_size(cairo_t* c, int ink) {
    switch (g_mode) {
        case 0:
            bar(c, ink, .1, .12, .8, .28);
            bar(c, ink, .1, .58, .8, .28);
            break;
        case 1:
            bar(c, ink, .12, .1, .28, .8);
            bar(c, ink, .58, .1, .28, .8);
            break;
        // Three bars of .18 at .05, .41 and .77 leave equal gaps of .18 between them. Mode 3 is
        // the same layout turned vertical.
        case 2:
            bar(c, ink, .05, .25, .18, .5);
            bar(c, ink, .41, .25, .18, .5);
            bar(c, ink, .77, .25, .18, .5);
            break;
        case 3:
            bar(c, ink, .25, .05, .5, .18);
            bar(c, ink, .25, .41, .5, .18);
            bar(c, ink, .25, .77, .5, .18);
            break;
    }
}
static void e_rotate(cairo_t* c, int ink) {
    // Modes 2 and 3 keep the drawn direction, while 0 and 1 are mirrored. Odd modes extend the arc
    // to 1.95π and add a centre dot; even modes stop at 1.6π.
    int clockwise = g_mode >= 2, ninety = g_mode % 2;
    cairo_save(c);
    if (!clockwise) {
        cairo_translate(c, 1, 0);
        cairo_scale(c, -1, 1);
    }
    rgb(c, ink);
    cairo_set_line_width(c, .1);
    cairo_arc(c, .45, .55, .32, M_PI, ninety ? 1.95 * M_PI : 1.6 * M_PI);
    cairo_stroke(c);
    // The arrowhead is placed at the arc's end. For 1.6π, cos is about 0.309 and sin about -0.951,
    // giving (.549, .246). The base lies .1 above that point and the tip .16 below it.
    double a = ninety ? 1.95 * M_PI : 1.6 * M_PI, x = .45 + .32 * cos(a), y = .55 + .32 * sin(a);
    cairo_move_to(c, x - .14, y - .1);
    cairo_line_to(c, x + .14, y - .1);
    cairo_line_to(c, x, y + .16);
    cairo_close_path(c);
    cairo_fill(c);
    cairo_restore(c);
    // The dot is drawn after restore, so it stays at x .45 even in the mirrored modes.
    if (ninety) {
        rgb(c, ink);
        cairo_arc(c, .45, .55, .08, 0, 2 * M_PI);
        cairo_fill(c);
    }
}
// g_mode must be set before states runs, since every symbol call inside it reads the global. The
// 20 x 18 size with inset 2.5 leaves a 15 x 13 symbol area.
static void edit(int normal, int hover, int pressed, int disabled, Symbol sym, int mode) {
    g_mode = mode;
    states(normal, hover, pressed, disabled, 20, 18, sym, 2.5);
}

/* Backgrounds. */
static void vgrad(cairo_t* c, double w, double h, int top, int bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    cairo_set_source(c, p);
    cairo_rectangle(c, 0, 0, w, h);
    cairo_fill(c);
    // cairo_set_source takes its own reference to the pattern, so the pattern can be released once
    // the fill is done.
    cairo_pattern_destroy(p);
}
static void backgrounds(void) {
    cairo_t* c;
    cairo_surface_t* s;
    /* tool bar 35 x 35, nine-grid (14, 3, 28, 35): a light gradient with a line at the bottom */
    s = opaque(35, 35, TOOLBAR, &c);
    // A white top row and a darker bottom row edge the flat TOOLBAR fill. s and c are reassigned
    // for each background because save destroyed the previous pair.
    fill(c, 0, 0, 35, 1, 0xFFFFFF);
    fill(c, 0, 34, 35, 1, 0x9FB4CF);
    save(s, c, 13276);
    /* palette 38 x 38, nine-grid (12, 12, 32, 32): a rounded well */
    s = opaque(38, 38, 0xE8EEF6, &c);
    // At offset 1.5 with size 35, the 1-pixel stroke runs along pixel centres and lands on columns
    // and rows 1 and 36.
    round_rect(c, 1.5, 1.5, 35, 35, 6);
    rgb(c, 0xFFFFFF);
    cairo_fill_preserve(c);
    rgb(c, 0xA9BCD6);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    save(s, c, 13234);
    /* edit group 27 x 46, nine-grid (0, 13, 27, 42): a title band over a white body */
    s = opaque(27, 46, 0xE8EEF6, &c);
    fill(c, 0, 0, 27, 12, 0xC9D8EC);
    // A darker 19 x 2 strip sits inside the 12-row title band. The white body fills the remaining
    // 34 rows, and frame then draws the border over both.
    fill(c, 4, 5, 19, 2, 0x7F9CC4);
    fill(c, 0, 12, 27, 34, 0xFFFFFF);
    frame(c, 0, 0, 27, 46, 0xA9BCD6);
    save(s, c, 13274);
    /* pane 46 x 36, nine-grid (20, 20, 24, 24) */
    s = opaque(46, 36, 0xE8EEF6, &c);
    frame(c, 0, 0, 46, 36, 0xB8C7DB);
    save(s, c, 13233);
    /* tab strip 35 x 35, nine-grid (2, 28, 33, 31): the header's gradient over a white page */
    s = opaque(35, 35, 0xFFFFFF, &c);
    vgrad(c, 35, 28, 0xF4F8FD, 0xD5E1F0);
    // The gradient covers rows 0 to 27. Row 27 is then overwritten by the separator line, and
    // frame redraws the outer ring last.
    fill(c, 0, 27, 35, 1, 0x9FB4CF);
    frame(c, 0, 0, 35, 35, 0xA9BCD6);
    save(s, c, 13304);
    /* data-field bar 37 x 15, nine-grid (0, 0, 18, 15) */
    s = opaque(37, 15, BAR, &c);
    fill(c, 0, 0, 37, 1, 0xA9BCD6);
    save(s, c, 13325);
}

/* Pane collapse boxes 25 x 15: a chevron; left pane points left when open, right pane right. */
static void collapse(int id, int pointLeft, int hover, double at) {
    cairo_t* c;
    // Hover changes both the face and the border colour. The border is four 1-pixel fills on rows
    // 0 and 14 and columns 0 and 24.
    cairo_surface_t* s = opaque(25, 15, hover ? 0xDCEBFC : 0xE8EEF6, &c);
    fill(c, 0, 0, 25, 1, hover ? 0x7DA2CE : 0xB8C7DB);
    fill(c, 0, 14, 25, 1, hover ? 0x7DA2CE : 0xB8C7DB);
    fill(c, 0, 0, 1, 15, hover ? 0x7DA2CE : 0xB8C7DB);
    fill(c, 24, 0, 1, 15, hover ? 0x7DA2CE : 0xB8C7DB);
    rgb(c, 0x1F5FA8);
    cairo_set_line_width(c, 1.6);
    // Draws two chevrons 3 wide and 4 pixels apart, each a separate subpath from its own move_to,
    // stroked together. At 16 they span x 16 to 23; at 2 they span x 2 to 9.
    for (int k = 0; k < 2; ++k) {
        double x = at + k * 4;
        if (pointLeft) {
            cairo_move_to(c, x + 3, 4);
            cairo_line_to(c, x, 7.5);
            cairo_line_to(c, x + 3, 11);
        } else {
            cairo_move_to(c, x, 4);
            cairo_line_to(c, x + 3, 7.5);
            cairo_line_to(c, x, 11);
        }
    }
    cairo_stroke(c);
    save(s, c, id);
}

static void json_button(int id, int state) {
    cairo_t* c;
    cairo_surface_t* s = surface(23, 15, &c);
    // g_under stays at BAR afterwards. states and tool set it again before drawing their own
    // buttons.
    g_under = BAR;
    face(c, 23, 15, state);
    rgb(c, ink_of(state));
    cairo_select_font_face(c, "Liberation Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, 10);
    // Draws "{ }" in a 10-unit monospaced font with its baseline at y 11, in the same state ink as
    // the other buttons, over the BAR ground that face painted.
    cairo_move_to(c, 3.5, 11);
    cairo_show_text(c, "{ }");
    save(s, c, id);
}

/* About picture 360 x 110 on the dialog colour RGB(212, 208, 200), which is drawn transparent. */
static void about(void) {
    cairo_t* c;
    cairo_surface_t* s = opaque(360, 110, 0xD4D0C8, &c);
    round_rect(c, 20.5, 12.5, 320, 86, 10);
    // Clipping to the rounded card lets the gradient be painted over the whole surface while
    // showing only inside the card. The reset lets the later drawing reach anywhere.
    cairo_clip(c);
    vgrad(c, 360, 110, 0x2B5C9E, 0x123A6C);
    cairo_reset_clip(c);
    /* a label with a barcode on it */
    round_rect(c, 40, 28, 70, 54, 6);
    rgb(c, 0xFFFFFF);
    cairo_fill(c);
    int w[] = {2, 3, 1, 1, 4, 2, 3, 1, 1, 2, 3, 2, 1, 3};
    int x = 48;
    // The 14 widths alternate bar and gap, starting with a bar, and add to 29. The seven dark bars
    // therefore run from x 48 to 77, with the grey line beneath them.
    for (int i = 0; i < 14; ++i) {
        if (i % 2 == 0) fill(c, x, 38, w[i], 30, 0x202020);
        x += w[i];
    }
    fill(c, 48, 72, 54, 3, 0x808080);
    rgb(c, 0xFFFFFF);
    // Draws two lines of text in a CJK font: a 30-unit bold title and a 13-unit regular line under
    // it, both white on the gradient.
    cairo_select_font_face(c, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, 30);
    cairo_move_to(c, 128, 64);
    cairo_show_text(c, "乔码森");
    cairo_select_font_face(c, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(c, 13);
    cairo_move_to(c, 130, 84);
    cairo_show_text(c, "标签设计器");
    save(s, c, 13376);
}

int main(void) {
    /* tool bar: normal, hover, pressed or checked, disabled */
    states(13284, 13283, 13285, 13350, 32, 32, sym_new, 5);
    states(13287, 13286, 13288, 13352, 32, 32, sym_open, 5);
    states(13293, 13292, 13294, 13355, 32, 32, sym_save, 5);
    states(13290, 13289, 13291, 13354, 32, 32, sym_print, 5);
    states(13453, 13452, 13454, 13451, 32, 32, sym_preview, 5);
    states(13344, 13343, 13345, 13347, 32, 32, sym_close, 5);
    states(13278, 13277, 13279, 13348, 32, 32, sym_ruler, 4);
    states(13333, 13332, 13334, 13353, 32, 32, sym_undo, 5);
    states(13330, 13329, 13331, 13351, 32, 32, sym_redo, 5);
    states(13296, 13295, 13297, 13357, 32, 32, sym_zoom_in, 5);
    states(13299, 13298, 13300, 13358, 32, 32, sym_zoom_out, 5);
    states(13302, 13301, 13303, 13356, 32, 32, sym_actual, 5);
    states(13457, 13456, 13458, 13455, 32, 32, sym_painter, 5);
    states(13460, 13459, 13461, 13460, 32, 32, sym_settings, 5);
    states(13281, 13280, 13282, 13349, 32, 32, sym_about, 5);

    /* palette: normal, checked, hover, disabled */
    tool(13222, 13223, 13221, 13371, t_select);
    tool(13213, 13214, 13212, 13368, t_line);
    tool(13219, 13220, 13218, 13370, t_rect);
    tool(13207, 13208, 13206, 13366, t_ellipse);
    tool(14043, 14044, 14041, 14040, t_diamond);
    tool(13225, 13226, 13224, 13372, t_table);
    tool(13228, 13229, 13227, 13373, t_text);
    tool(13210, 13211, 13209, 13367, t_image);
    tool(13204, 13205, 13203, 13365, t_barcode);
    tool(13216, 13217, 13215, 13369, t_qr);

    /* edit buttons: normal, hover, pressed, disabled */
    edit(13271, 13270, 13272, 13364, e_align, 0);
    edit(13265, 13264, 13266, 13362, e_align, 1);
    edit(13256, 13255, 13257, 13359, e_align, 2);
    edit(13262, 13261, 13263, 13361, e_align, 3);
    edit(13259, 13258, 13260, 13360, e_align, 4);
    edit(13268, 13267, 13269, 13363, e_align, 5);
    edit(13488, 13487, 13489, 13486, e_centre, 0);
    edit(13492, 13491, 13493, 13490, e_centre, 1);
    edit(13512, 13511, 13513, 13510, e_size, 0);
    edit(13516, 13515, 13517, 13514, e_size, 1);
    edit(13520, 13519, 13521, 13518, e_size, 2);
    edit(13524, 13523, 13525, 13522, e_size, 3);
    edit(13536, 13535, 13537, 13534, e_rotate, 0);
    edit(13540, 13539, 13541, 13538, e_rotate, 1);
    edit(13528, 13527, 13529, 13526, e_rotate, 2);
    edit(13532, 13531, 13533, 13530, e_rotate, 3);

    // The backgrounds, collapse boxes and about picture use opaque surfaces and never read
    // g_under. json_button sets g_under itself.
    backgrounds();
    /* left pane: open (unchecked) points left, collapsed (checked) right */
    /* (the left box's nine-grid keeps x 16-25 as drawn, the right box's x 0-10) */
    collapse(13308, 1, 0, 16);
    collapse(13307, 1, 1, 16);
    collapse(13306, 0, 0, 16);
    collapse(13305, 0, 1, 16);
    /* right pane: open (unchecked) points right, collapsed (checked) left */
    collapse(13010, 0, 0, 2);
    collapse(13009, 0, 1, 2);
    collapse(13008, 1, 0, 2);
    collapse(13007, 1, 1, 2);
    json_button(13423, NORMAL);
    json_button(13422, HOVER);
    json_button(13424, PRESSED);
    about();
    return 0;
}
