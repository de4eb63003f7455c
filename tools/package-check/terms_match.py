#!/usr/bin/python3
"""Checks that a terms file states the program's terms as its About box does.

    terms_match.py TERMS RC PROGRAM...

TERMS (LICENSE, or a copy of it with CR LF line ends) must name the About
box's two credit lines (the labels beside its icon, from the resource
script RC) as its copyright line, and its terms paragraph, unwrapped, must
be the notice the About box shows: a C string in each PROGRAM.
"""
import re
import sys


def about_credits(rc):
    """The About box's two credit labels: below the title, beside the icon."""
    with open(rc, encoding="ascii") as f:
        script = f.read()
    about = re.search(r"^IDD_ABOUT DIALOG.*?^END$", script, re.S | re.M).group(0)
    labels = {(int(x), int(y)): text for text, x, y in
              re.findall(r'LTEXT\s+"([^"]*)",\s*IDC_STATIC,\s*(\d+),\s*(\d+)', about)}
    return labels[(29, 22)], labels[(29, 32)]


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    terms, rc, programs = argv[1], argv[2], argv[3:]
    with open(terms, encoding="ascii", newline="") as f:
        text = f.read().replace("\r\n", "\n")
    paragraphs = [" ".join(p.split()) for p in text.split("\n\n") if p.strip()]
    ok = True
    copyright_line = " ".join(about_credits(rc))
    if copyright_line not in paragraphs:
        print(f"{terms}: no line \"{copyright_line}\" (the About box's credits)")
        ok = False
    try:
        notice = paragraphs[paragraphs.index("Terms of use:") + 1]
    except (ValueError, IndexError):
        sys.exit(f"{terms}: no paragraph after \"Terms of use:\"")
    for program in programs:
        with open(program, "rb") as f:
            found = b"\0" + notice.encode("ascii") + b"\0" in f.read()
        print(f"{program}: {'shows' if found else 'does not show'} the terms in its About box")
        ok = ok and found
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(sys.argv)
