"""Screenshots of the page's windows in each browser engine, and where each
engine breaks the lines of their texts, to compare the engines side by side.

    screenshots.py PATH/TO/Tobrel.html OUTDIR [ENGINE...]

For each engine (all three by default) it writes OUTDIR/ENGINE-main.png,
ENGINE-about.png and ENGINE-alert.png, each the window's frame alone, and
OUTDIR/lines.json: per engine and window, every static text and the alert's
text as the lines the engine drew. It prints the texts whose lines differ
between engines. Firefox needs TOBREL_NPM_DIR (engine_firefox.py); by
default it is the npm folder of the build the page comes from.
"""
import json
import os
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import engines  # noqa: E402
import page as p  # noqa: E402

# Every text's lines as drawn: characters grouped by the top of their box.
LINES = r"""
const lines = (el) => {
  const rows = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (let i = 0; i < node.data.length; ++i) {
      const range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      // WebKit adds an empty box at the end of the line before.
      const box = Array.from(range.getClientRects()).filter((r) => r.width > 0).pop();
      if (!box) continue;  // a blank the line break swallowed
      const top = Math.round(box.top);
      if (!rows.length || Math.abs(rows[rows.length - 1].top - top) > 2) rows.push({ top, text: '' });
      rows[rows.length - 1].text += node.data[i];
    }
  }
  return rows.map((r) => r.text.trim());
};
return Array.from(document.querySelectorAll(arguments[0]), (el) => lines(el));
"""


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise RuntimeError("%s is no PNG" % path)
    return struct.unpack(">II", head[16:24])


def shoot(engine, pg, selector, path):
    box = pg.rect(selector)
    engine.screenshot(path, selector)
    width, height = png_size(path)
    if (width, height) != (round(box["width"]), round(box["height"])):
        raise RuntimeError("%s is %dx%d, the window %gx%g" % (path, width, height, box["width"],
                                                              box["height"]))


def take(name, url, out):
    engine = engines.start(name)
    try:
        pg = p.Page(engine, url)
        pg.open()
        found = {}
        labels = p.client(p.MAIN) + " .tobrel-label"
        found["main"] = pg.js(LINES, labels)
        shoot(engine, pg, p.frame(p.MAIN), out / ("%s-main.png" % name))
        pg.click(p.control(p.MAIN, p.ABOUT_BUTTON))
        pg.wait(lambda: pg.dialog(p.ABOUT) and pg.focused_dialog() == p.ABOUT, "the About box")
        found["about"] = pg.js(LINES, p.client(p.ABOUT) + " .tobrel-label")
        shoot(engine, pg, p.frame(p.ABOUT), out / ("%s-about.png" % name))
        pg.keys(engines.Key.ESCAPE)
        pg.wait(lambda: not pg.dialog(p.ABOUT), "the About box to close")
        # The one input that divides by zero brings the alert.
        pg.alt("s")
        pg.keys("3")
        pg.alt("a")
        pg.keys(*"-3.0102999566398116")
        pg.wait(pg.alert, "the alert")
        found["alert"] = pg.js(LINES, p.ALERT_BOX + " .tobrel-box-body")
        shoot(engine, pg, p.ALERT_BOX, out / ("%s-alert.png" % name))
        return found
    finally:
        engine.quit()


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    page_file = Path(argv[1]).resolve()
    out = Path(argv[2])
    names = argv[3:] or list(engines.ENGINES)
    os.environ.setdefault("TOBREL_NPM_DIR", str(page_file.parent.parent / "tests" / "web" / "npm"))
    out.mkdir(parents=True, exist_ok=True)
    found = {name: take(name, page_file.as_uri(), out) for name in names}
    (out / "lines.json").write_text(json.dumps(found, indent=1) + "\n", encoding="utf-8")
    for window in ("main", "about", "alert"):
        texts = {name: found[name][window] for name in names}
        for i in range(len(texts[names[0]])):
            seen = {name: texts[name][i] for name in names}
            if len(set(map(tuple, seen.values()))) > 1:
                print("%s, text %d: the engines break it differently" % (window, i + 1))
                for name, lines in seen.items():
                    print("  %-8s %s" % (name, " / ".join(lines)))
    print("wrote %s" % out)


if __name__ == "__main__":
    main(sys.argv)
