#!/usr/bin/python3
"""Writes the images of one icon group of a .res file as PNG files.

    extract_icons.py RES GROUP NAME OUTDIR SIZE...

writes OUTDIR/<w>x<h>/apps/NAME.png (the hicolor theme's layout) for each
image of icon group GROUP, and fails unless the group holds exactly one image
of each SIZE given. Pixels whose AND-mask bit is set become fully
transparent. Palette images (1, 4 or 8 bits per pixel) only.
"""
import os
import struct
import sys
import zlib

from resfile import ResourceError, icon_group, read_resources


def decode_dib(width, height, dib):
    """Returns rows (top first) of RGBA bytes of one icon image."""
    (header_size, dib_width, dib_height, _, bits, compression) = struct.unpack_from("<IiiHHI", dib, 0)
    (colours_used,) = struct.unpack_from("<I", dib, 32)
    if dib_width != width or dib_height != 2 * height:
        raise ResourceError(f"{width}x{height} icon has a {dib_width}x{dib_height} bitmap")
    if bits not in (1, 4, 8) or compression != 0:
        raise ResourceError(f"{width}x{height} icon: {bits} bits per pixel is not supported")
    palette_size = colours_used or 1 << bits
    palette = [dib[header_size + 4 * i:header_size + 4 * i + 3][::-1] for i in range(palette_size)]
    xor_stride = (width * bits + 31) // 32 * 4
    and_stride = (width + 31) // 32 * 4
    xor_start = header_size + 4 * palette_size
    and_start = xor_start + xor_stride * height
    if and_start + and_stride * height > len(dib):
        raise ResourceError(f"{width}x{height} icon is cut short")
    per_byte = 8 // bits
    rows = []
    for y in range(height):
        # Both bitmaps are stored bottom row first.
        xor_row = dib[xor_start + (height - 1 - y) * xor_stride:][:xor_stride]
        and_row = dib[and_start + (height - 1 - y) * and_stride:][:and_stride]
        out = bytearray()
        for x in range(width):
            shift = 8 - bits * (x % per_byte + 1)
            index = (xor_row[x // per_byte] >> shift) & ((1 << bits) - 1)
            if index >= palette_size:
                raise ResourceError(f"{width}x{height} icon uses colour {index} beyond its palette")
            transparent = (and_row[x // 8] >> (7 - x % 8)) & 1
            out += b"\0\0\0\0" if transparent else palette[index] + b"\xff"
        rows.append(bytes(out))
    return rows


def png(width, height, rows):
    """An 8-bit RGBA PNG, each row unfiltered."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    res, group, name, outdir = argv[1], int(argv[2], 0), argv[3], argv[4]
    wanted = sorted(int(s) for s in argv[5:])
    try:
        images = icon_group(read_resources(res), group)
        sizes = sorted(w for w, h, _ in images if w == h)
        if sizes != wanted or len(images) != len(wanted):
            raise ResourceError(f"icon group {group} holds {[(w, h) for w, h, _ in images]}, "
                                f"expected square sizes {wanted}")
        for width, height, dib in images:
            folder = os.path.join(outdir, f"{width}x{height}", "apps")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(png(width, height, decode_dib(width, height, dib)))
    except (ResourceError, OSError, struct.error) as e:
        sys.exit(f"{res}: {e}")


if __name__ == "__main__":
    main(sys.argv)
