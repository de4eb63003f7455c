#!/usr/bin/python3
"""Writes an icon group of a .res file as PNG icons of the sizes asked for.

    extract_icons.py RES GROUP NAME OUTDIR SIZE...

writes OUTDIR/<n>x<n>/apps/NAME.png (the hicolor theme's layout) for each
SIZE. Each comes from the group's largest square image whose size divides
it, each pixel made a block of whole pixels (nearest neighbour), so the
pixel art stays sharp where a desktop would blur a smaller icon. Fails
unless every image of the group is written at its own size, and when a
size has no image that divides it. Pixels whose AND-mask bit is set become
fully transparent. The SIZE "scalable" writes OUTDIR/scalable/apps/NAME.svg:
the group's largest image drawn as squares, one per pixel (runs of one
colour along a row merged), with crisp edges at any size.
"""
import os
import struct
import sys
import zlib

from win32res import ResourceError, decode_icon, icon_group, read_res


def png(width, height, rows):
    """An 8-bit RGBA PNG, each row unfiltered."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


def scaled(rows, factor):
    """RGBA rows with every pixel repeated factor times across and down."""
    out = []
    for row in rows:
        wide = b"".join(row[x:x + 4] * factor for x in range(0, len(row), 4))
        out += [wide] * factor
    return out


def source_for(size, images):
    """The largest square image whose size divides `size`."""
    fitting = [(w, dib) for w, h, dib in images if w == h and size % w == 0]
    if not fitting:
        raise ResourceError(f"no image of the group fits {size}x{size} by a whole factor")
    return max(fitting, key=lambda image: image[0])


def svg(width, rows):
    """The RGBA rows as an SVG of width x width units, transparent pixels left out."""
    shapes = []
    for y, row in enumerate(rows):
        pixels = [row[x:x + 4] for x in range(0, len(row), 4)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and pixels[x + run] == pixels[x]:
                run += 1
            if pixels[x][3]:
                shapes.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" '
                              f'fill="#{pixels[x][:3].hex()}"/>')
            x += run
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{width}" '
            f'viewBox="0 0 {width} {width}" shape-rendering="crispEdges">\n'
            + "".join(f"  {shape}\n" for shape in shapes) + "</svg>\n")


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    res, group, name, outdir = argv[1], int(argv[2], 0), argv[3], argv[4]
    scalable = "scalable" in argv[5:]
    sizes = sorted(int(s) for s in argv[5:] if s != "scalable")
    try:
        images = icon_group(read_res(res), group)
        if scalable:
            width, _, dib = max(images, key=lambda image: image[0] * image[1])
            folder = os.path.join(outdir, "scalable", "apps")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".svg"), "w", encoding="ascii", newline="\n") as f:
                f.write(svg(width, decode_icon(width, width, dib)))
        unused = sorted({w for w, h, _ in images} - set(sizes))
        if unused or any(w != h for w, h, _ in images):
            raise ResourceError(f"icon group {group} holds {[(w, h) for w, h, _ in images]}, "
                                f"not all square and among the sizes {sizes}")
        for size in sizes:
            width, dib = source_for(size, images)
            rows = scaled(decode_icon(width, width, dib), size // width)
            folder = os.path.join(outdir, f"{size}x{size}", "apps")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(png(size, size, rows))
    except (ResourceError, OSError, struct.error) as e:
        sys.exit(f"{res}: {e}")


if __name__ == "__main__":
    main(sys.argv)
