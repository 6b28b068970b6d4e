#!/usr/bin/env python3
"""Build-time maker of the HTML edition's web font: the emulated VGA's own 9 x 16 character cell
as a TrueType font in WOFF2, made with fontTools.

Input: the glyph dump (glyph_dump: a line a code, its Unicode character and 16 rows of nine
dots). Each lit dot is a square of the outline (a row's run of dots one rectangle), 64 font units
a dot, 1024 units to the em: at 16 px every square is one pixel, every glyph 9 px wide and the
line (ascent plus descent) exactly one 16 px cell. The cmap maps each code's Unicode character to
its glyph, so text copied from a page is real text.

usage: webfont.py GLYPHS.txt OUT.woff2 OUT.cpp   (OUT.cpp: the WOFF2 as a C++ byte table)
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

DOT = 64           # font units a dot
ROWS, COLUMNS = 16, 9
ASCENT_ROWS = 12   # rows above the baseline; the other four below it
FAMILY = "jub VGA 9x16"


def read_glyphs(path):
    glyphs = []
    with open(path, encoding="ascii") as f:
        for line in f:
            fields = line.split()
            glyphs.append((int(fields[0], 16), [int(v, 16) for v in fields[1:1 + ROWS]]))
    if len(glyphs) != 256:
        raise SystemExit(f"webfont: {path} holds {len(glyphs)} glyphs, not 256")
    return glyphs


def outline(rows):
    pen = TTGlyphPen(None)
    for r, bits in enumerate(rows):
        top = (ASCENT_ROWS - r) * DOT
        c = 0
        while c < COLUMNS:
            if not bits >> (COLUMNS - 1 - c) & 1:
                c += 1
                continue
            start = c
            while c < COLUMNS and bits >> (COLUMNS - 1 - c) & 1:
                c += 1
            # Clockwise, as TrueType fills an outer contour.
            pen.moveTo((start * DOT, top - DOT))
            pen.lineTo((start * DOT, top))
            pen.lineTo((c * DOT, top))
            pen.lineTo((c * DOT, top - DOT))
            pen.closePath()
    return pen.glyph()


def build(glyphs):
    names = [".notdef"] + [f"cp{code:02X}" for code in range(256)]
    fb = FontBuilder(unitsPerEm=ROWS * DOT, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {}
    # Printable codes first: where two codes share a character (00h and 20h: a blank), the
    # printable one is its glyph.
    for code in list(range(0x20, 0x100)) + list(range(0x20)):
        cmap.setdefault(glyphs[code][0], names[code + 1])
    fb.setupCharacterMap(cmap)
    outlines = {".notdef": outline([0] * ROWS)}
    for code, (_, rows) in enumerate(glyphs):
        outlines[names[code + 1]] = outline(rows)
    fb.setupGlyf(outlines)
    # Each glyph's left side bearing is where its outline begins (TrueType places the outline by
    # it), so every dot stays in its column.
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({name: (COLUMNS * DOT, getattr(glyf[name], "xMin", 0)) for name in names})
    ascent, descent = ASCENT_ROWS * DOT, (ROWS - ASCENT_ROWS) * DOT
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent, lineGap=0)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular"})
    fb.setupOS2(version=4, sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=descent, fsSelection=0x40 | 0x80, achVendID="JUB ")
    fb.setupPost(isFixedPitch=1)
    fb.font.flavor = "woff2"
    return fb.font


def main():
    if len(sys.argv) != 4:
        raise SystemExit("usage: webfont.py GLYPHS.txt OUT.woff2 OUT.cpp")
    font = build(read_glyphs(sys.argv[1]))
    font.save(sys.argv[2])
    data = open(sys.argv[2], "rb").read()
    with open(sys.argv[3], "w", encoding="ascii") as out:
        out.write("// Generated at build time by tools/webfont/webfont.py; do not edit.\n")
        out.write('#include "tools/export/web_font.h"\n\nnamespace jub::exporter {\n\nnamespace {\n')
        out.write("constexpr std::uint8_t kWoff2[] = {\n")
        for i in range(0, len(data), 24):
            out.write(",".join(str(b) for b in data[i:i + 24]) + ",\n")
        out.write("};\n}  // namespace\n\n")
        out.write("std::span<const std::uint8_t> webFontWoff2() { return kWoff2; }\n\n}  // namespace jub::exporter\n")


if __name__ == "__main__":
    main()
