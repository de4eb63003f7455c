"""Decoders of the Win32 resource formats that the build and its checks read:
the compiled resource file (.res, as windres -O res writes it), icon groups
and their images, bitmap headers and the version record. Standard library
only; the executable's checks read the same resources out of the PE file.
"""
import struct
from collections import namedtuple

RT_BITMAP, RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION = 2, 3, 5, 6, 14, 16

IconEntry = namedtuple("IconEntry", "width height colours planes bits size icon_id")
BitmapInfo = namedtuple("BitmapInfo", "header_size width height planes bits compression colours")
VersionNode = namedtuple("VersionNode", "key value_type value children")


class ResourceError(Exception):
    pass


class Reader:
    """Little-endian reads from a resource's bytes, from offset `at` on."""

    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, fmt):
        """One value, or a tuple of them, in struct's notation."""
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def align(self, n=4):
        self.at += -self.at % n

    def text(self):
        """A zero-terminated UTF-16 string."""
        end = self.at
        while self.data[end:end + 2] != b"\0\0":
            if end + 2 > len(self.data):
                raise ResourceError(f"string at offset {self.at} runs past the end")
            end += 2
        value = self.data[self.at:end].decode("utf-16-le")
        self.at = end + 2
        return value

    def name_or_ordinal(self):
        """A resource type or name: 0xFFFF and a number, or a string."""
        if struct.unpack_from("<H", self.data, self.at)[0] == 0xFFFF:
            self.at += 2
            return self.take("H")
        return self.text()


def read_res(path):
    """Returns {(type, name): data} of a .res file, the first language of each."""
    with open(path, "rb") as f:
        try:
            return read_res_bytes(f.read())
        except ResourceError as e:
            raise ResourceError(f"{path}: {e}") from None


def read_res_bytes(data):
    resources, offset = {}, 0
    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        if header_size < 16 or offset + header_size + data_size > len(data):
            raise ResourceError(f"damaged resource header at offset {offset}")
        names = Reader(data, offset + 8)
        kind = names.name_or_ordinal()
        name = names.name_or_ordinal()
        start = offset + header_size
        # The first entry of every .res is an empty one that marks the format.
        if data_size or kind != 0:
            resources.setdefault((kind, name), data[start:start + data_size])
        offset = (start + data_size + 3) & ~3
    return resources


def icon_group_entries(group):
    """The GRPICONDIR's entries, in the group's order (0 in a size means 256)."""
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1:
        raise ResourceError("icon group with a bad header")
    entries = []
    for i in range(count):
        width, height, colours, _, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * i)
        entries.append(IconEntry(width or 256, height or 256, colours, planes, bits, size, icon_id))
    return entries


def icon_group(resources, group_id):
    """Returns the group's images as (width, height, DIB bytes), in the group's order."""
    group = resources.get((RT_GROUP_ICON, group_id))
    if group is None:
        raise ResourceError(f"no icon group {group_id}")
    images = []
    for entry in icon_group_entries(group):
        dib = resources.get((RT_ICON, entry.icon_id))
        if dib is None:
            raise ResourceError(f"icon group {group_id} names missing icon {entry.icon_id}")
        images.append((entry.width, entry.height, dib))
    return images


def bitmap_info(dib):
    """The BITMAPINFOHEADER at the start of a DIB, with the palette's real length."""
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", dib)
    (used,) = struct.unpack_from("<I", dib, 32)
    colours = used or (1 << bits if bits <= 8 else 0)
    return BitmapInfo(header_size, width, height, planes, bits, compression, colours)


def decode_icon(width, height, dib):
    """Rows (top first) of RGBA bytes of one palette icon image; pixels whose
    AND-mask bit is set are fully transparent."""
    info = bitmap_info(dib)
    if info.width != width or info.height != 2 * height:
        raise ResourceError(f"{width}x{height} icon has a {info.width}x{info.height} bitmap")
    bits = info.bits
    if bits not in (1, 4, 8) or info.compression != 0:
        raise ResourceError(f"{width}x{height} icon: {bits} bits per pixel is not supported")
    start = info.header_size
    palette = [dib[start + 4 * i:start + 4 * i + 3][::-1] for i in range(info.colours)]
    xor_stride = (width * bits + 31) // 32 * 4
    and_stride = (width + 31) // 32 * 4
    xor_start = start + 4 * info.colours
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
            if index >= info.colours:
                raise ResourceError(f"{width}x{height} icon uses colour {index} beyond its palette")
            transparent = (and_row[x // 8] >> (7 - x % 8)) & 1
            out += b"\0\0\0\0" if transparent else palette[index] + b"\xff"
        rows.append(bytes(out))
    return rows


def version_node(data, at=0):
    """One VS_VERSIONINFO node at offset `at`: (VersionNode, its length in bytes)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, at)
    if length < 6 or at + length > len(data):
        raise ResourceError(f"version node at offset {at} runs past the end")
    r = Reader(data[:at + length], at + 6)
    key = r.text()
    r.align()
    size = value_length * 2 if value_type == 1 else value_length  # text counts characters
    value = data[r.at:r.at + size]
    r.at += size
    children = []
    r.align()
    while r.at < at + length:
        child, child_length = version_node(data, r.at)
        children.append(child)
        r.at += child_length
        r.align()
    return VersionNode(key, value_type, value, children), length


def fixed_file_info(record):
    """The VS_FIXEDFILEINFO of a version record, as its 13 numbers."""
    node, _ = version_node(record)
    if node.key != "VS_VERSION_INFO" or len(node.value) < 52:
        raise ResourceError("version record without its fixed part")
    fixed = struct.unpack_from("<13I", node.value)
    if fixed[0] != 0xFEEF04BD:
        raise ResourceError("version record's fixed part has a bad signature")
    return fixed, node


def file_version(resources):
    """Returns the fixed part's file version as "a.b.c.d"."""
    record = resources.get((RT_VERSION, 1))
    if record is None:
        raise ResourceError("no version record")
    fixed, _ = fixed_file_info(record)
    ms, ls = fixed[2], fixed[3]
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
