#!/usr/bin/python3
"""Writes the advance widths of the system's two text fonts as C++ tables.

    make_text_font_widths.py [OUT.cpp]
        the dialog font (default OUT: text_font_widths.cpp here)
    make_text_font_widths.py --message MEASURED [OUT.cpp]
        the message font (default OUT: message_font_widths.cpp here) from
        what "text_probe font Tahoma -11" printed (MEASURED)
    make_text_font_widths.py --measured FILE dialog|message
        checks the committed table against what text_probe printed (FILE):
        the face, the height, the base units and every width

The dialogs ask for "MS Sans Serif" 8 pt; at 96 dpi that is the 13-pixel
strike, whose average letter width and height give the 6 x 13 dialog base
units. Its widths come from that strike of Debian fonts-wine's
ms_sans_serif.ttf (its embedded bitmaps: the outlines are empty, and their
hmtx advances are not what any renderer draws with at 13 pixels). The strike
lacks a few Windows-1252 characters; those come from the 13-pixel font of
fonts-wine's sserife.fon, the raster "MS Sans Serif" that Wine draws the
dialogs with, which must agree with the strike on every other character.
Needs python3-fonttools and fonts-wine; the output depends only on the fonts.

The message box draws its text in the system's message font, Tahoma 8 pt
(fonts-wine's tahoma.ttf), an outline font whose hinted advances only the
renderer knows: that table is written from USER32's own measurement.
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


FONTS_OF = {
    "dialog": ("text_font_widths.cpp", "MS Sans Serif", "DialogTextFont",
               "ms_sans_serif.ttf (13-pixel strike) and sserife.fon"),
    "message": ("message_font_widths.cpp", "Tahoma", "MessageTextFont",
                "tahoma.ttf as USER32 under Wine measures it at 8 pt"),
}


def table(kind):
    """The committed table: byte -> width, and the height."""
    with open(os.path.join(HERE, FONTS_OF[kind][0]), encoding="ascii") as f:
        text = f.read()
    rows = re.findall(r"^ +((?:\d+, *){16}) *// 0x", text, re.M)
    widths = [int(w) for row in rows for w in row.replace(",", " ").split()]
    height = int(re.search(r"(\d+),  // height", text).group(1))
    return dict(zip(range(0x20, 0x100), widths)), height


def read_measured(path):
    """What text_probe printed: ({key: value}, {byte: width})."""
    facts, widths = {}, {}
    with open(path, encoding="cp1252") as f:
        for line in f:
            key, _, value = line.rstrip("\r\n").partition(" ")
            if key == "width":
                byte, width = (int(v) for v in value.split())
                widths[byte] = width
            else:
                facts[key] = value
    return facts, widths


def units(widths, height):
    letters = sum(widths[ord(c)] for c in string.ascii_letters)
    return "%d %d" % ((letters // 26 + 1) // 2, height)


def check_measured(path, kind):
    widths, height = table(kind)
    facts, drawn = read_measured(path)
    want = {"face": FONTS_OF[kind][1], "height": str(height), "units": units(widths, height)}
    wrong = ["%s: %s drawn, %s wanted" % (k, facts.get(k), v)
             for k, v in want.items() if facts.get(k) != v]
    wrong += ["byte 0x%02X: %s drawn, %d in the table" % (b, drawn.get(b), w)
              for b, w in sorted(widths.items()) if drawn.get(b) != w]
    for w in wrong:
        print(w)
    sys.exit(1 if wrong else 0)


def write_table(out, kind, height, widths):
    name, source, function, fonts = (FONTS_OF[kind][0], FONTS_OF[kind][0], FONTS_OF[kind][2],
                                     FONTS_OF[kind][3])
    rows = []
    for row in range(0x20, 0x100, 16):
        cells = ", ".join("%2d" % widths[b] for b in range(row, row + 16))
        rows.append("            %s,  // 0x%02X" % (cells, row))
    text = """\
// Generated by make_text_font_widths.py from Debian fonts-wine's
// %s; do not edit.
#include "providers/emulation/text_font.h"

namespace emulation {

const TextFont& %s() {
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
""" % (fonts, function, height, "\n".join(rows))
    with open(out or os.path.join(HERE, name), "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--measured" and args[2] in FONTS_OF:
        return check_measured(args[1], args[2])
    if args[:1] == ["--message"] and len(args) in (2, 3):
        facts, widths = read_measured(args[1])
        if facts.get("face") != "Tahoma" or sorted(widths) != list(range(0x20, 0x100)):
            sys.exit("%s is not a measurement of Tahoma" % args[1])
        return write_table(args[2] if len(args) == 3 else None, "message",
                           int(facts["height"]), widths)
    if len(args) > 1:
        sys.exit(__doc__)
    strike, fon = strike_widths(), fon_widths()
    for byte, width in strike.items():
        if fon.get(byte) != width:
            sys.exit("the fonts disagree on byte 0x%02X: %s and %s" % (byte, width, fon.get(byte)))
    widths = {b: strike.get(b, fon.get(b)) for b in range(0x20, 0x100)}
    missing = [b for b, w in widths.items() if w is None]
    if missing:
        sys.exit("no width for byte 0x%02X" % missing[0])
    write_table(args[0] if args else None, "dialog", PIXELS, widths)


if __name__ == "__main__":
    main()
