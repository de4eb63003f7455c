#!/usr/bin/python3
"""Tests of the resource decoders and the two build scripts, on small .res images
built here, where row order, pixel packing, the mask and the version's word
order each show if they go wrong."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import extract_icons  # noqa: E402
import win32res  # noqa: E402


def res_id(value):
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value)
    return (value + "\0").encode("utf-16-le")


def res_entry(kind, name, data):
    ids = res_id(kind) + res_id(name)
    ids += b"\0" * (-len(ids) % 4)
    header = struct.pack("<II", len(data), 8 + len(ids) + 16) + ids + struct.pack("<IHHII", 0, 0x1030, 0x409, 0, 0)
    return header + data + b"\0" * (-len(data) % 4)


def res_image(*entries):
    return res_entry(0, 0, b"") + b"".join(res_entry(*e) for e in entries)


def icon_dib(size, bits, palette, rows, transparent):
    """rows: palette indices, top row first; transparent: set of (x, y)."""
    def packed(values, depth):
        out, acc, n = bytearray(), 0, 0
        for v in values:
            acc, n = (acc << depth) | v, n + depth
            if n == 8:
                out.append(acc)
                acc, n = 0, 0
        if n:
            out.append(acc << (8 - n))
        return bytes(out) + b"\0" * (-len(out) % 4)
    xor = b"".join(packed(row, bits) for row in reversed(rows))
    mask = b"".join(packed([int((x, y) in transparent) for x in range(size)], 1)
                    for y in reversed(range(size)))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, len(xor) + len(mask), 0, 0, len(palette), 0)
    return header + b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette) + xor + mask


def group(*icons):
    """icons: (size, bits, icon id)."""
    return struct.pack("<HHH", 0, 1, len(icons)) + b"".join(
        struct.pack("<BBBBHHIH", s, s, 0, 0, 1, bits, 0, icon_id) for s, bits, icon_id in icons)


def version_record(ms, ls):
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    fixed = struct.pack("<13I", 0xFEEF04BD, 0x10000, ms, ls, ms, ls, 0x3F, 0, 0x4, 0x1, 0, 0, 0)
    body = struct.pack("<HHH", 0, len(fixed), 0) + key
    body += b"\0" * (-len(body) % 4) + fixed
    return struct.pack("<H", len(body)) + body[2:]


PALETTE16 = [(i * 16, 255 - i * 16, i) for i in range(16)]
ROWS4 = [[y * 4 + x for x in range(4)] for y in range(4)]


class DecodeTest(unittest.TestCase):
    def setUp(self):
        self.res = win32res.read_res_bytes(res_image(
            ("DATA", "FIRST", b"xyz"),  # string type and name, odd size: the next entry is realigned
            (win32res.RT_ICON, 7, icon_dib(4, 4, PALETTE16, ROWS4, {(3, 0), (0, 2)})),
            (win32res.RT_ICON, 8, icon_dib(8, 1, [(0, 0, 0), (255, 255, 255)],
                                          [[1, 0, 0, 0, 0, 0, 0, 1]] * 8, set())),
            (win32res.RT_GROUP_ICON, 128, group((4, 4, 7), (8, 1, 8))),
            (win32res.RT_VERSION, 1, version_record(0x00020003, 0x00040005)),
        ))

    def rgba(self, index):
        return bytes(PALETTE16[index]) + b"\xff"

    def test_string_ids_and_alignment(self):
        self.assertEqual(self.res[("DATA", "FIRST")], b"xyz")

    def test_four_bit_icon_top_row_first_high_nibble_first_mask_applied(self):
        (w, h, dib), _ = win32res.icon_group(self.res, 128)
        rows = win32res.decode_icon(w, h, dib)
        pixel = lambda x, y: rows[y][4 * x:4 * x + 4]  # noqa: E731
        cases = [((0, 0), self.rgba(0)), ((1, 0), self.rgba(1)), ((2, 1), self.rgba(6)),
                 ((0, 3), self.rgba(12)), ((3, 3), self.rgba(15)),
                 ((3, 0), b"\0\0\0\0"), ((0, 2), b"\0\0\0\0")]
        for (x, y), want in cases:
            with self.subTest(x=x, y=y):
                self.assertEqual(pixel(x, y), want)

    def test_one_bit_icon_leftmost_pixel_is_the_high_bit(self):
        _, (w, h, dib) = win32res.icon_group(self.res, 128)
        row = win32res.decode_icon(w, h, dib)[5]
        self.assertEqual(row[0:4], b"\xff\xff\xff\xff")
        self.assertEqual(row[4:8], b"\0\0\0\xff")
        self.assertEqual(row[28:32], b"\xff\xff\xff\xff")

    def test_scaling_repeats_each_pixel_into_a_whole_block(self):
        (w, h, dib), _ = win32res.icon_group(self.res, 128)
        rows = extract_icons.scaled(win32res.decode_icon(w, h, dib), 3)
        self.assertEqual((len(rows), len(rows[0])), (12, 12 * 4))
        pixel = lambda x, y: rows[y][4 * x:4 * x + 4]  # noqa: E731
        # Source pixel (x, y) covers x*3..x*3+2 across and y*3..y*3+2 down.
        cases = [((0, 0), self.rgba(0)), ((2, 2), self.rgba(0)), ((3, 0), self.rgba(1)),
                 ((8, 5), self.rgba(6)), ((11, 11), self.rgba(15)), ((9, 2), b"\0\0\0\0"),
                 ((2, 6), b"\0\0\0\0"), ((2, 9), self.rgba(12))]
        for (x, y), want in cases:
            with self.subTest(x=x, y=y):
                self.assertEqual(pixel(x, y), want)

    def test_scalable_icon_draws_every_opaque_pixel_once_in_its_colour(self):
        import xml.etree.ElementTree as ElementTree
        (w, h, dib), _ = win32res.icon_group(self.res, 128)
        rows = win32res.decode_icon(w, h, dib)
        svg = ElementTree.fromstring(extract_icons.svg(w, rows))
        self.assertEqual((svg.get("width"), svg.get("viewBox")), (str(w), f"0 0 {w} {w}"))
        drawn = {}
        for rect in svg.iter("{http://www.w3.org/2000/svg}rect"):
            x, y, width = (int(rect.get(k)) for k in ("x", "y", "width"))
            self.assertEqual(rect.get("height"), "1")
            for i in range(x, x + width):
                self.assertNotIn((i, y), drawn, "drawn twice")
                drawn[(i, y)] = bytes.fromhex(rect.get("fill")[1:]) + b"\xff"
        want = {(x, y): rows[y][4 * x:4 * x + 4] for y in range(h) for x in range(w)
                if rows[y][4 * x + 3]}
        self.assertEqual(drawn, want)

    def test_version_takes_high_word_first(self):
        self.assertEqual(win32res.file_version(self.res), "2.3.4.5")

    def test_missing_group_and_icon_are_errors(self):
        with self.assertRaises(win32res.ResourceError):
            win32res.icon_group(self.res, 129)
        broken = dict(self.res)
        del broken[(win32res.RT_ICON, 8)]
        with self.assertRaises(win32res.ResourceError):
            win32res.icon_group(broken, 128)

    def test_truncated_file_is_an_error(self):
        image = res_image((win32res.RT_VERSION, 1, version_record(1, 1)))
        with self.assertRaises(win32res.ResourceError):
            win32res.read_res_bytes(image[:-8])


class ScriptTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.res = os.path.join(self.dir.name, "t.res")
        with open(self.res, "wb") as f:
            f.write(res_image(
                (win32res.RT_ICON, 1, icon_dib(4, 4, PALETTE16, ROWS4, set())),
                (win32res.RT_GROUP_ICON, 128, group((4, 4, 1))),
                (win32res.RT_VERSION, 1, version_record(0x00010000, 0x00000001))))

    def tearDown(self):
        self.dir.cleanup()

    def run_script(self, *args):
        return subprocess.run([sys.executable, *args], capture_output=True, text=True)

    def test_icons_written_only_for_sizes_a_group_image_divides(self):
        out = os.path.join(self.dir.name, "icons")
        script = os.path.join(HERE, "extract_icons.py")
        for sizes in (["4", "6"], ["8"]):  # 6: no whole factor; 8 alone leaves the 4 px image out
            with self.subTest(sizes=sizes):
                self.assertNotEqual(self.run_script(script, self.res, "128", "x", out, *sizes).returncode, 0)
        done = self.run_script(script, self.res, "128", "x", out, "4", "12")
        self.assertEqual(done.returncode, 0, done.stderr)
        for size in (4, 12):
            with open(os.path.join(out, f"{size}x{size}", "apps", "x.png"), "rb") as f:
                self.assertEqual(f.read(24), b"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR" + struct.pack(">II", size, size))

    def test_template_filled_and_leftover_placeholders_refused(self):
        script = os.path.join(HERE, "fill_metainfo.py")
        template, out = (os.path.join(self.dir.name, n) for n in ("in", "out"))
        with open(template, "w") as f:
            f.write('<release version="@FILE_VERSION@"/> @ID@ @DATE@\n')
        self.assertNotEqual(self.run_script(script, self.res, template, out, "ID=a.b").returncode, 0)
        done = self.run_script(script, self.res, template, out, "ID=a.b", "DATE=2026-12-18")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(out) as f:
            self.assertEqual(f.read(), '<release version="1.0.0.1"/> a.b 2026-12-18\n')

    def test_values_escaped_for_xml(self):
        import xml.etree.ElementTree as ElementTree
        script = os.path.join(HERE, "fill_metainfo.py")
        template, out = (os.path.join(self.dir.name, n) for n in ("in", "out"))
        with open(template, "w") as f:
            f.write('<c><url a="@URL@">@URL@</url></c>\n')
        address = "https://example.com/t?lang=en&v=1;x=$y'<\"z>"
        done = self.run_script(script, self.res, template, out, "URL=" + address)
        self.assertEqual(done.returncode, 0, done.stderr)
        url = ElementTree.parse(out).getroot().find("url")
        self.assertEqual((url.text, url.get("a")), (address, address))


if __name__ == "__main__":
    unittest.main()
