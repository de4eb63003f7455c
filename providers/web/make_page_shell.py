"""Writes the page template with the dialog font, the program's icon and the
page's first script (layout.js) inside.

Liberation Sans (metric-compatible with Arial, SIL Open Font License) is cut
down to the characters of Windows-1252, the program's code page, and stored
as WOFF2 in base64 in the page's first script, which hands the engine its
bytes (a FontFace) before the first frame is laid out. The dialog base units the font gives at each
pixel size are worked out here, once, from its advance widths and Windows
ascent and descent: the page sizes its dialogs with them without measuring
text, and the first frame, made before the page runs (make_first_frame.js),
is laid out with the same numbers. The font's hinting instructions are left
out, two thirds of the cut font: Chromium and Firefox on Linux draw the
page's text without them pixel for pixel as with them, and macOS never reads
them.

    make_page_shell.py FONT.ttf ICON.ico SHELL.html.in LAYOUT.js OUT.html [SOURCE_DATE_EPOCH]

The cut font's modification time (head.modified) is SOURCE_DATE_EPOCH, the
sources' own time, so that the page does not change with the time it is
built; without one it keeps the original font's. The icon is the program's
own .ico file, as a data: URL, so that the page declares its icon and no
browser asks the server for /favicon.ico.
"""
import base64
import io
import json
import math
import sys

from fontTools import subset
from fontTools.misc.timeTools import epoch_diff
from fontTools.ttLib import TTFont


def code_page_characters():
    chars = set()
    for byte in range(0x20, 0x100):
        try:
            chars.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass  # the five bytes Windows-1252 leaves undefined
    return sorted(chars)


def subset_font(path, source_date_epoch):
    # Saving would set head.modified to the time of the build.
    font = TTFont(path, recalcTimestamp=False)
    if source_date_epoch is not None:
        font["head"].modified = source_date_epoch - epoch_diff
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["kern"]
    options.name_IDs = ["*"]  # keep the licence and copyright records
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=code_page_characters())
    subsetter.subset(font)
    out = io.BytesIO()
    font.flavor = "woff2"
    font.save(out)
    return out.getvalue(), dialog_units(font)


# The sizes a dialog font may have, in pixels; beyond them the page measures.
UNIT_SIZES = range(6, 41)
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def dialog_units(font):
    """The dialog base units at each size of UNIT_SIZES, as the system works
    them out: the average width of the Latin letters (their advances laid
    side by side, rounded), halved rounding up; the character cell from the
    Windows ascent and descent, each rounded out to whole pixels. The page's
    tests check that every engine measures the same widths."""
    advances = font["hmtx"].metrics
    cmap = font.getBestCmap()
    letters = sum(advances[cmap[ord(c)]][0] for c in LETTERS)
    em = font["head"].unitsPerEm
    os2 = font["OS/2"]
    units = {}
    for px in UNIT_SIZES:
        scale = px / em
        width = math.floor(letters * scale + 0.5)
        cy = (math.ceil(os2.usWinAscent * scale - 1e-9) +
              math.ceil(os2.usWinDescent * scale - 1e-9))
        units[str(px)] = [((width // 26) + 1) >> 1, cy]
    return units


def main():
    if len(sys.argv) not in (7, 8):
        sys.exit("usage: make_page_shell.py FONT.ttf ICON.ico SHELL.html.in LAYOUT.js INFLATE.js"
                 " OUT.html [SOURCE_DATE_EPOCH]")
    font_path, icon_path, template_path, layout_path, inflate_path, out_path = sys.argv[1:7]
    epoch = sys.argv[7] if len(sys.argv) == 8 and sys.argv[7] else None
    data, units = subset_font(font_path, None if epoch is None else int(epoch))
    with open(layout_path, encoding="utf-8") as f:
        layout = f.read().rstrip("\n")
    with open(inflate_path, encoding="utf-8") as f:
        inflate = f.read().rstrip("\n")
    with open(icon_path, "rb") as f:
        icon = "data:image/x-icon;base64," + base64.b64encode(f.read()).decode("ascii")
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    for marker, text in (("@TOBREL_FONT_UNITS@", json.dumps(units, separators=(",", ":"))),
                         ("@TOBREL_FONT_DATA@", base64.b64encode(data).decode("ascii")), ("@TOBREL_ICON@", icon),
                         ("@TOBREL_LAYOUT@", layout), ("@TOBREL_INFLATE@", inflate)):
        if page.count(marker) != 1:
            sys.exit("%s: expected one %s" % (template_path, marker))
        page = page.replace(marker, text)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
