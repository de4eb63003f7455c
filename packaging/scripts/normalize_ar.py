#!/usr/bin/python3
"""Gives every member of an ar archive (a .deb) mode 644.

    normalize_ar.py ARCHIVE

CPack writes each member's mode as the file had it on disk, so a packer
whose umask leaves files group-writable makes a .deb that differs in those
bytes. dpkg does not look at them; a reproducible build must not vary.
"""
import sys

MAGIC = b"!<arch>\n"
HEADER = 60
MODE = slice(40, 48)
SIZE = slice(48, 58)
PLAIN_MODE = b"100644".ljust(8)


def normalize(data):
    if not data.startswith(MAGIC):
        raise ValueError("not an ar archive")
    out = bytearray(data)
    at = len(MAGIC)
    while at < len(out):
        header = out[at:at + HEADER]
        if len(header) != HEADER or header[58:60] != b"`\n":
            raise ValueError(f"bad member header at {at}")
        out[at + MODE.start:at + MODE.stop] = PLAIN_MODE
        size = int(bytes(header[SIZE]).decode().strip())
        if at + HEADER + size > len(out):
            raise ValueError(f"member at {at} runs past the end")
        at += HEADER + size + size % 2
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: normalize_ar.py ARCHIVE")
    with open(sys.argv[1], "rb") as f:
        data = normalize(f.read())
    with open(sys.argv[1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
