#!/usr/bin/python3
"""Turns the text pixel maps in this folder into the program's icon and bitmap.

    make_images.py [OUTDIR]     (default: this folder)

writes tobrel.ico (icon group 128: 32 x 32 and 16 x 16, 16 colours, with AND
masks) from antenna32.txt and antenna16.txt, the same picture drawn at the
two sizes, and picture.bmp (bitmap 129:
46 x 52, 16 colours) from picture.txt. Each map has one character per pixel,
from the legend in palette.txt; "." is a transparent icon pixel. Only the
standard library is used, and the output depends on nothing but the maps.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TRANSPARENT = "."


def read_palette():
    """Returns (legend: char -> index, colours: 16 (r, g, b) tuples)."""
    legend, colours = {}, [None] * 16
    with open(os.path.join(HERE, "palette.txt"), encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            char, index, rgb = line.split()[:3]
            index = int(index)
            legend[char] = index
            colours[index] = tuple(int(rgb[i:i + 2], 16) for i in (0, 2, 4))
    if None in colours or len(legend) != 16:
        sys.exit("palette.txt must name all 16 colours once")
    return legend, colours


def read_map(name, width, height, legend, allow_transparent):
    """Returns the map as rows (top first) of palette indices; None = transparent."""
    with open(os.path.join(HERE, name), encoding="ascii") as f:
        rows = [line.rstrip("\n") for line in f if not line.startswith("#")]
    if len(rows) != height or any(len(r) != width for r in rows):
        sys.exit(f"{name}: expected {height} rows of {width} characters")
    pixels = []
    for y, row in enumerate(rows):
        out = []
        for x, char in enumerate(row):
            if char == TRANSPARENT and allow_transparent:
                out.append(None)
            elif char in legend:
                out.append(legend[char])
            else:
                sys.exit(f"{name}:{y + 1}:{x + 1}: '{char}' is not in the legend")
        pixels.append(out)
    return pixels


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def pack_4bpp(indices):
    if len(indices) % 2:
        indices = indices + [0]
    return bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))


def pack_1bpp(bits):
    bits = bits + [0] * (-len(bits) % 8)
    return bytes(sum(bit << (7 - j) for j, bit in enumerate(bits[i:i + 8]))
                 for i in range(0, len(bits), 8))


def info_header(width, height, image_size):
    # BITMAPINFOHEADER: 4 bits per pixel, uncompressed, all 16 colours used.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def colour_table(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def dib_4bpp(pixels):
    """Bottom-up 4-bit rows, each padded to 4 bytes."""
    return b"".join(padded(pack_4bpp([p or 0 for p in row])) for row in reversed(pixels))


def icon_image(pixels, colours):
    """One icon image: header (height counts colour and mask), colours, XOR, AND."""
    size = len(pixels)
    xor = dib_4bpp(pixels)
    mask = b"".join(padded(pack_1bpp([1 if p is None else 0 for p in row]))
                    for row in reversed(pixels))
    return info_header(size, 2 * size, len(xor) + len(mask)) + colour_table(colours) + xor + mask


def write_icon(path, images):
    entries, data = [], []
    offset = 6 + 16 * len(images)
    for pixels in images:
        image = icon_image(pixels, COLOURS)
        size = len(pixels)
        # ICONDIRENTRY: width, height, colour count, reserved, planes, bits, bytes, offset.
        entries.append(struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset))
        data.append(image)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(data))


def write_bitmap(path, pixels):
    height, width = len(pixels), len(pixels[0])
    bits = dib_4bpp(pixels)
    head = info_header(width, height, len(bits)) + colour_table(COLOURS)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(head) + len(bits), 0, 0, 14 + len(head))
    with open(path, "wb") as f:
        f.write(file_header + head + bits)


LEGEND, COLOURS = read_palette()

if __name__ == "__main__":
    outdir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(outdir, exist_ok=True)
    write_icon(os.path.join(outdir, "tobrel.ico"), [
        read_map("antenna32.txt", 32, 32, LEGEND, True),
        read_map("antenna16.txt", 16, 16, LEGEND, True),
    ])
    write_bitmap(os.path.join(outdir, "picture.bmp"),
                 read_map("picture.txt", 46, 52, LEGEND, False))
