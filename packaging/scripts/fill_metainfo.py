#!/usr/bin/python3
"""Fills in a template with the file version of a .res file's version record.

    fill_metainfo.py RES TEMPLATE OUT [KEY=VALUE...]

replaces @FILE_VERSION@ with the version ("1.0.0.1") and each @KEY@ with its
VALUE escaped for XML (a web address may hold & and '), then fails if any
@WORD@ placeholder is left, so a template and the build cannot drift apart
unnoticed.
"""
import re
import sys
from xml.sax.saxutils import escape

from win32res import ResourceError, file_version, read_res


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    res, template, out = argv[1:4]
    try:
        values = {"FILE_VERSION": file_version(read_res(res))}
    except (ResourceError, OSError) as e:
        sys.exit(f"{res}: {e}")
    for pair in argv[4:]:
        key, _, value = pair.partition("=")
        values[key] = value
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace(f"@{key}@", escape(value, {'"': "&quot;", "'": "&apos;"}))
    left = sorted(set(re.findall(r"@[A-Z_]+@", text)))
    if left:
        sys.exit(f"{template}: no value for {' '.join(left)}")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
