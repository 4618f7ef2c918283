#!/usr/bin/env python3
"""Makes the icon fonts of the preset-icons pane with fontTools (python3-fonttools).

  make-icon-font.py sample OUT.ttf   the program's own icon font "乔码森图标":
                                     simple shapes at U+F000 onwards
  make-icon-font.py test OUT.ttf     the tests' font "Tarnok Test Icons": a box at
                                     U+F010, an empty glyph at U+F020, a quadratic
                                     arch at U+F0A0, a flat glyph at U+F0C0 and a
                                     box at U+0041 outside the icon range
  make-icon-font.py empty OUT.ttf    "Tarnok No Icons": only U+0041

Every outline is drawn here; nothing is taken from another font. Contours never
overlap: the drawing layer and the label files fill outlines by the alternate rule.
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPM = 1000


def box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def hole(pen, x0, y0, x1, y1):  # a box wound the other way
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.lineTo((x1, y1))
    pen.lineTo((x0, y1))
    pen.closePath()


def polygon(pen, pts):
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def circle(pen, cx, cy, r, clockwise=True):
    # Eight quadratic pieces; the on-curve points are implied between the off-curve ones.
    n = 8
    k = r / math.cos(math.pi / n)
    order = range(n) if clockwise else range(n, 0, -1)
    offs = [(round(cx + k * math.cos(-2 * math.pi * (i + 0.5) / n)), round(cy + k * math.sin(-2 * math.pi * (i + 0.5) / n)))
            for i in order]
    pen.qCurveTo(*offs, None)
    pen.closePath()


def star(pen, cx, cy, r0, r1, points=5):
    pts = []
    for i in range(points * 2):
        r = r0 if i % 2 == 0 else r1
        a = math.pi / 2 - i * math.pi / points
        pts.append((round(cx + r * math.cos(a)), round(cy + r * math.sin(a))))
    polygon(pen, pts)


SAMPLE = [
    lambda p: box(p, 100, 0, 900, 800),                                              # filled square
    lambda p: (box(p, 100, 0, 900, 800), hole(p, 220, 120, 780, 680)),               # square frame
    lambda p: circle(p, 500, 400, 420),                                              # disc
    lambda p: (circle(p, 500, 400, 420), circle(p, 500, 400, 300, False)),           # ring
    lambda p: polygon(p, [(500, 820), (80, 0), (920, 0)]),                           # triangle
    lambda p: star(p, 500, 380, 460, 190),                                           # star
    lambda p: polygon(p, [(80, 300), (560, 300), (560, 80), (920, 420), (560, 760), (560, 540), (80, 540)]),  # arrow
    lambda p: polygon(p, [(60, 380), (180, 500), (380, 300), (820, 740), (940, 620), (380, 60)]),  # tick
    lambda p: polygon(p, [(380, 0), (620, 0), (620, 280), (900, 280), (900, 520), (620, 520), (620, 800),
                          (380, 800), (380, 520), (100, 520), (100, 280), (380, 280)]),  # plus
    lambda p: polygon(p, [(500, 820), (920, 400), (500, -20), (80, 400)]),           # diamond
    lambda p: polygon(p, [(150, 0), (150, 800), (850, 800), (850, 200), (650, 0)]),  # page
    # house: the roof sits on the walls without overlapping them (paths fill by the alternate rule)
    lambda p: (box(p, 80, 0, 920, 640), polygon(p, [(500, 900), (40, 640), (960, 640)])),
]


def build(out, family, glyphs):
    """glyphs: list of (code point, draw function or None for an empty glyph)."""
    names = [".notdef"] + ["g%04X" % cp for cp, _ in glyphs]
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({cp: "g%04X" % cp for cp, _ in glyphs})
    outlines = {}
    pen = TTGlyphPen(None)
    outlines[".notdef"] = pen.glyph()
    for cp, draw in glyphs:
        pen = TTGlyphPen(None)
        if draw:
            draw(pen)
        outlines["g%04X" % cp] = pen.glyph()
    fb.setupGlyf(outlines)
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({n: (UPM, getattr(glyf[n], "xMin", 0)) for n in names})
    fb.setupHorizontalHeader(ascent=900, descent=-100)
    # Windows names only: the Macintosh records cannot hold a Chinese name.
    fb.setupNameTable({"familyName": family, "styleName": "Regular"}, mac=False)
    # A second family name in another language: lists without a language take the US English one.
    if not family.endswith("图标"):
        fb.font["name"].setName(family + " 图标", 1, 3, 1, 0x0804)
    fb.setupOS2(sTypoAscender=900, sTypoDescender=-100, usWinAscent=900, usWinDescent=100)
    fb.setupPost()
    fb.save(out)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("sample", "test", "empty"):
        sys.exit(__doc__)
    kind, out = sys.argv[1], sys.argv[2]
    if kind == "sample":
        build(out, "乔码森图标", [(0xF000 + i, d) for i, d in enumerate(SAMPLE)])
    elif kind == "test":
        build(out, "Tarnok Test Icons", [
            (0x41, lambda p: box(p, 0, 0, 500, 500)),
            (0xF010, lambda p: box(p, 100, 0, 500, 200)),
            (0xF020, None),
            (0xF0A0, lambda p: (p.moveTo((0, 0)), p.qCurveTo((500, 1000), (1000, 0)), p.closePath())),
            (0xF0C0, lambda p: polygon(p, [(0, 100), (500, 100), (250, 100)])),
        ])
    else:
        build(out, "Tarnok No Icons", [(0x41, lambda p: box(p, 0, 0, 500, 500))])


if __name__ == "__main__":
    main()
