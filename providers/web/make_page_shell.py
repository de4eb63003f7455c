"""Writes the page template with the dialog font and the program's icon inside.

Liberation Sans (metric-compatible with Arial, SIL Open Font License) is cut
down to the characters of Windows-1252, the program's code page, and stored
as WOFF2 in base64 together with the metrics that size a dialog's character
cell: units per em and the Windows ascent and descent. The font's hinting
instructions are left out, two thirds of the cut font: Chromium and Firefox
on Linux draw the page's text without them pixel for pixel as with them, and
macOS never reads them.

    make_page_shell.py FONT.ttf ICON.ico SHELL.html.in OUT.html [SOURCE_DATE_EPOCH]

The cut font's modification time (head.modified) is SOURCE_DATE_EPOCH, the
sources' own time, so that the page does not change with the time it is
built; without one it keeps the original font's. The icon is the program's
own .ico file, as a data: URL, so that the page declares its icon and no
browser asks the server for /favicon.ico.
"""
import base64
import io
import json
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
    os2 = font["OS/2"]
    metrics = {
        "unitsPerEm": font["head"].unitsPerEm,
        "winAscent": os2.usWinAscent,
        "winDescent": os2.usWinDescent,
    }
    return out.getvalue(), metrics


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit("usage: make_page_shell.py FONT.ttf ICON.ico SHELL.html.in OUT.html"
                 " [SOURCE_DATE_EPOCH]")
    font_path, icon_path, template_path, out_path = sys.argv[1:5]
    epoch = sys.argv[5] if len(sys.argv) == 6 and sys.argv[5] else None
    data, metrics = subset_font(font_path, None if epoch is None else int(epoch))
    metrics["woff"] = base64.b64encode(data).decode("ascii")
    with open(icon_path, "rb") as f:
        icon = "data:image/x-icon;base64," + base64.b64encode(f.read()).decode("ascii")
    with open(template_path, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@TOBREL_FONT@", json.dumps(metrics)).replace("@TOBREL_ICON@", icon)
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
