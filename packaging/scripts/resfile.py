"""Reads a compiled Win32 resource file (.res, as windres -O res writes it).

Gives the icon images of an icon group and the file version of the version
record, for the desktop files of the Linux install. Standard library only;
it knows the three resource kinds it needs and no others.
"""
import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16


class ResourceError(Exception):
    pass


def _align4(offset):
    return (offset + 3) & ~3


def _read_id(data, offset):
    """A type or name field: 0xFFFF and an ordinal, or a NUL-ended UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        (ordinal,) = struct.unpack_from("<H", data, offset + 2)
        return ordinal, offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def read_resources(path):
    """Returns {(type, name): data}, keeping the first language of each resource."""
    with open(path, "rb") as f:
        try:
            return read_resources_from_bytes(f.read())
        except ResourceError as e:
            raise ResourceError(f"{path}: {e}") from None


def read_resources_from_bytes(data):
    resources, offset = {}, 0
    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        if header_size < 16 or offset + header_size + data_size > len(data):
            raise ResourceError(f"damaged resource header at offset {offset}")
        kind, after = _read_id(data, offset + 8)
        name, _ = _read_id(data, after)
        start = offset + header_size
        # The first entry of every .res is an empty one that marks the format.
        if data_size or kind != 0:
            resources.setdefault((kind, name), data[start:start + data_size])
        offset = _align4(start + data_size)
    return resources


def icon_group(resources, group_id):
    """Returns the group's images as (width, height, DIB bytes), in the group's order."""
    group = resources.get((RT_GROUP_ICON, group_id))
    if group is None:
        raise ResourceError(f"no icon group {group_id}")
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1:
        raise ResourceError(f"icon group {group_id} has a bad header")
    images = []
    for i in range(count):
        # GRPICONDIRENTRY: width, height, colours, reserved, planes, bits, bytes, icon id.
        width, height, _, _, _, _, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        dib = resources.get((RT_ICON, icon_id))
        if dib is None:
            raise ResourceError(f"icon group {group_id} names missing icon {icon_id}")
        images.append((width or 256, height or 256, dib))
    return images


def file_version(resources):
    """Returns the fixed part's file version as "a.b.c.d"."""
    record = resources.get((RT_VERSION, 1))
    if record is None:
        raise ResourceError("no version record")
    _, value_length, _ = struct.unpack_from("<HHH", record, 0)
    key, after = _read_id(record, 6)
    if key != "VS_VERSION_INFO" or value_length < 52:
        raise ResourceError("version record without its fixed part")
    fixed = _align4(after)
    signature, _, ms, ls = struct.unpack_from("<IIII", record, fixed)
    if signature != 0xFEEF04BD:
        raise ResourceError("version record's fixed part has a bad signature")
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
