#!/usr/bin/python3
"""Writes the advance widths of the dialog font as a C++ table.

    make_text_font_widths.py [OUT.cpp]     (default: text_font_widths.cpp here)
    make_text_font_widths.py --measured FILE
        checks the table against what "text_probe font" printed (FILE):
        the face, the height, the base units and every width

The dialogs ask for "MS Sans Serif" 8 pt; at 96 dpi that is the 13-pixel
strike, whose average letter width and height give the 6 x 13 dialog base
units. The widths come from that strike of Debian fonts-wine's
ms_sans_serif.ttf (its embedded bitmaps: the outlines are empty, and their
hmtx advances are not what any renderer draws with at 13 pixels). The strike
lacks a few Windows-1252 characters; those come from the 13-pixel font of
fonts-wine's sserife.fon, the raster "MS Sans Serif" that Wine draws the
dialogs with, which must agree with the strike on every other character.
Needs python3-fonttools and fonts-wine; the output depends only on the fonts.
"""
import os
import re
import string
import struct
import sys

from fontTools.ttLib import TTFont

FONTS = "/usr/share/wine/fonts"
TTF = os.path.join(FONTS, "ms_sans_serif.ttf")
FON = os.path.join(FONTS, "sserife.fon")
PIXELS = 13
HERE = os.path.dirname(os.path.abspath(__file__))


def strike_widths():
    """Byte -> advance in the TTF's 13-pixel strike, for the bytes it has."""
    font = TTFont(TTF)
    strikes = font["EBLC"].strikes
    index = [s.bitmapSizeTable.ppemY for s in strikes].index(PIXELS)
    glyphs = font["EBDT"].strikeData[index]
    # Image formats 5 keep one set of metrics for a whole range, in the index.
    shared = {name: sub.metrics for sub in strikes[index].indexSubTables
              if getattr(sub, "metrics", None) is not None for name in sub.names}
    cmap = font.getBestCmap()
    widths = {}
    for byte in range(0x20, 0x100):
        try:
            char = bytes([byte]).decode("cp1252")
        except UnicodeDecodeError:
            continue
        name = cmap.get(ord(char))
        if name in shared:
            widths[byte] = shared[name].horiAdvance
        elif name in glyphs:
            widths[byte] = glyphs[name].metrics.Advance
    return widths


def fon_widths():
    """Byte -> advance in the FON's 13-pixel font (an NE file of FNT resources)."""
    with open(FON, "rb") as f:
        data = f.read()
    ne = struct.unpack_from("<I", data, 0x3C)[0]
    table = ne + struct.unpack_from("<H", data, ne + 0x24)[0]
    shift = struct.unpack_from("<H", data, table)[0]
    at = table + 2
    while True:
        kind, count = struct.unpack_from("<HH", data, at)
        at += 8
        if kind == 0:
            break
        for _ in range(count):
            offset = struct.unpack_from("<H", data, at)[0] << shift
            at += 12
            if kind != 0x8008:  # RT_FONT
                continue
            version = struct.unpack_from("<H", data, offset)[0]
            if struct.unpack_from("<H", data, offset + 88)[0] != PIXELS:
                continue
            first, last = data[offset + 95], data[offset + 96]
            entries, size = (118, 4) if version == 0x200 else (148, 6)
            return {c: struct.unpack_from("<H", data, offset + entries + (c - first) * size)[0]
                    for c in range(max(first, 0x20), last + 1)}
    sys.exit("no %d-pixel font in %s" % (PIXELS, FON))


def table():
    """The committed table: byte -> width, and the height."""
    with open(os.path.join(HERE, "text_font_widths.cpp"), encoding="ascii") as f:
        text = f.read()
    rows = re.findall(r"^ +((?:\d+, *){16}) *// 0x", text, re.M)
    widths = [int(w) for row in rows for w in row.replace(",", " ").split()]
    height = int(re.search(r"(\d+),  // height", text).group(1))
    return dict(zip(range(0x20, 0x100), widths)), height


def check_measured(path):
    widths, height = table()
    letters = sum(widths[ord(c)] for c in string.ascii_letters)
    want = {"face": "MS Sans Serif", "height": str(height),
            "units": "%d %d" % ((letters // 26 + 1) // 2, height)}
    wrong = []
    with open(path, encoding="cp1252") as f:
        for line in f:
            key, _, value = line.rstrip("\r\n").partition(" ")
            if key == "width":
                byte, width = (int(v) for v in value.split())
                if widths.get(byte) != width:
                    wrong.append("byte 0x%02X: %d drawn, %s in the table" % (byte, width, widths.get(byte)))
                widths.pop(byte, None)
            elif key in want and want.pop(key) != value:
                wrong.append("%s: %s drawn" % (key, value))
    wrong += ["%s: not reported" % k for k in want] + ["byte 0x%02X: not measured" % b for b in widths]
    for w in wrong:
        print(w)
    sys.exit(1 if wrong else 0)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--measured":
        return check_measured(sys.argv[2])
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "text_font_widths.cpp")
    strike, fon = strike_widths(), fon_widths()
    for byte, width in strike.items():
        if fon.get(byte) != width:
            sys.exit("the fonts disagree on byte 0x%02X: %s and %s" % (byte, width, fon.get(byte)))
    widths = [strike.get(b, fon.get(b)) for b in range(0x20, 0x100)]
    if None in widths:
        sys.exit("no width for byte 0x%02X" % (0x20 + widths.index(None)))
    rows = []
    for row in range(0x20, 0x100, 16):
        cells = ", ".join("%2d" % widths[b - 0x20] for b in range(row, row + 16))
        rows.append("    %s,  // 0x%02X" % (cells, row))
    text = """\
// Generated by make_text_font_widths.py from Debian fonts-wine's
// ms_sans_serif.ttf (13-pixel strike) and sserife.fon; do not edit.
#include "providers/emulation/text_font.h"

namespace emulation {

const TextFont& DialogTextFont() {
    // clang-format off
    static constexpr TextFont font{
        %d,  // height
        {
%s
        },
    };
    // clang-format on
    return font;
}

}  // namespace emulation
""" % (PIXELS, "\n".join("    " + r for r in rows))
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
