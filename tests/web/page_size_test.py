"""The page stays within its size: at most 260 kB as it is stored and 130 kB
as a server sends it compressed (gzip at its best, -9). A reader on a slow
line waits for every byte before the program starts.

    page_size_test.py PAGE.html

On failure it names each script's and style's share, to show what grew.
"""
import gzip
import re
import sys

# (what is measured, how, at most bytes)
BUDGETS = [
    ("stored", len, 260_000),
    ("gzip -9", lambda data: len(gzip.compress(data, 9, mtime=0)), 130_000),
]


def shares(page):
    text = page.decode("utf-8")
    for match in re.finditer(r"<(script|style)\b[^>]*>(.*?)</\1>", text, re.S):
        body = match.group(2).encode("utf-8")
        yield "%-6s at %6d: %6d bytes, %6d gzipped" % (
            match.group(1), match.start(), len(body), len(gzip.compress(body, 9, mtime=0)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: page_size_test.py PAGE.html")
    with open(sys.argv[1], "rb") as f:
        page = f.read()
    over = []
    for name, measure, limit in BUDGETS:
        size = measure(page)
        print("%s: %d bytes, at most %d" % (name, size, limit))
        if size > limit:
            over.append("%s %d bytes is %d over %d" % (name, size, size - limit, limit))
    if over:
        print("\n".join(shares(page)))
        sys.exit("the page is too big: " + "; ".join(over))


if __name__ == "__main__":
    main()
