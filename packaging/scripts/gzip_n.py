#!/usr/bin/python3
"""Compresses a file as `gzip -9n` does: best compression, and no file name
or time stamp in the header, so the same text always gives the same bytes.

    gzip_n.py IN OUT
"""
import gzip
import os
import sys


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    with open(argv[1], "rb") as f:
        data = f.read()
    os.makedirs(os.path.dirname(os.path.abspath(argv[2])), exist_ok=True)
    with open(argv[2], "wb") as raw, gzip.GzipFile(filename="", mode="wb", compresslevel=9,
                                                    fileobj=raw, mtime=0) as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv)
