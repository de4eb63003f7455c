#!/usr/bin/python3
"""Checks Tobrel.EXE as a file, without running it: its kind, its imports and
every resource the program and the user rely on.

    check_pe.py Tobrel.EXE

The dialog templates, the string table, the icon group, the bitmap and the
version record are decoded here from their documented binary layouts, and
compared field by field with the tables below and, for the dialogs, with the
layout table that all tests share (tests/support/dialog_layout.h). Prints one
line per check, then "N passed, M failed"; exits 1 if anything failed.
Needs Debian's python3-pefile (run with /usr/bin/python3); the resource
formats are read with the build's own decoders (packaging/scripts).
"""
import os
import re
import struct
import sys
from pathlib import Path

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "packaging", "scripts"))
from win32res import (RT_BITMAP, RT_DIALOG, RT_GROUP_ICON, RT_ICON, RT_STRING,  # noqa: E402
                      RT_VERSION, Reader, ResourceError, bitmap_info, fixed_file_info, icon_group_entries)

# Window, dialog and control styles (the values of the Win32 headers).
WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_VSCROLL, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00200000, 0x00080000
WS_GROUP, WS_TABSTOP = 0x00020000, 0x00010000
DS_MODALFRAME, DS_SETFONT = 0x80, 0x40
WS_EX_APPWINDOW = 0x00040000
BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_GROUPBOX = 0, 1, 7
ES_MULTILINE, ES_AUTOHSCROLL, ES_READONLY = 0x4, 0x80, 0x800
SS_LEFT, SS_ICON, SS_BITMAP, SS_NOPREFIX = 0, 0x3, 0xE, 0x80
CHILD = WS_CHILD | WS_VISIBLE  # every control is a visible child
LABEL = CHILD | SS_LEFT | WS_GROUP  # left-aligned (and word-wrapped), starts a group
EDIT = CHILD | WS_BORDER | WS_TABSTOP
BUTTON = CHILD | BS_PUSHBUTTON | WS_TABSTOP

BUTTON_CLASS, EDIT_CLASS, STATIC_CLASS = 0x80, 0x81, 0x82
NO_ID = 0xFFFF  # a control the program never addresses
ANY_TEXT = object()  # wording left to us (the About box's credit lines): any non-empty text
ROOT = Path(__file__).resolve().parents[2]

# The layout table that every test checks the dialogs against.
LAYOUT_HEADER = ROOT / "tests" / "support" / "dialog_layout.h"
RESOURCE_HEADER = ROOT / "res" / "resource.h"
STRING = r'"[^"\\]*"'  # the table's literals have no escapes


def read_layout():
    """The dialogs as the layout table has them: for each template its kind,
    caption, size, font and controls as (class, id, text, (x, y, width, height))."""
    names = {"true": True, "false": False, "nullptr": None,
             "kButton": BUTTON_CLASS, "kEdit": EDIT_CLASS, "kStatic": STATIC_CLASS}
    for name, value in re.findall(r"^#define (\w+) (\w+)$", RESOURCE_HEADER.read_text(), re.M):
        names[name] = int(value, 0)
    source = re.sub(r"//[^\n]*", "", LAYOUT_HEADER.read_text())

    def values(text):
        found = []
        for token in re.findall(rf"(?:{STRING}\s*)+|[\w-]+", text):
            if token.startswith('"'):
                found.append("".join(s[1:-1] for s in re.findall(STRING, token)))
            elif re.fullmatch(r"-?\d+", token):
                found.append(int(token))
            else:
                found.append(names[token])
        return found

    for name, value in re.findall(
            rf"constexpr (?:int|char) (\w+)(?:\[\])? =\s*((?:{STRING}\s*)+|-?\d+);", source):
        names[name] = values(value)[0]
    names["kNoId"] = NO_ID  # -1 there, as the 16-bit identifier it becomes here
    for name, body in re.findall(r"constexpr Control (\w+)\[\] = \{(.*?)\n\};", source, re.S):
        controls = []
        for row in re.findall(r"\{([^{}]*)\}", body):
            cls, cid, text, picture, x, y, cx, cy = values(row)
            if text is None:
                text = ("resource", picture) if picture else ANY_TEXT
            controls.append((cls, cid, text, (x, y, cx, cy)))
        names[name] = controls
    dialogs = {}
    for body in re.findall(r"constexpr Dialog \w+\{([^{}]*)\};", source):
        dialog_id, extended, caption, cx, cy, controls = values(body)
        dialogs[dialog_id] = dict(extended=extended, caption=caption, rect=(0, 0, cx, cy),
                                  font=(names["kFontPoints"], names["kFontFace"]),
                                  controls=controls)
    return dialogs


# What the layout table leaves to this check: the styles of each dialog and,
# in template order, of each of its controls.
STYLES = {
    102: dict(
        style=WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        exstyle=WS_EX_APPWINDOW,
        controls=[
            CHILD | BS_GROUPBOX,  # Input
            LABEL,
            EDIT | ES_AUTOHSCROLL,  # attenuation
            LABEL,
            EDIT | ES_AUTOHSCROLL,  # input SWR
            CHILD | BS_GROUPBOX,  # Result
            LABEL,
            EDIT | ES_AUTOHSCROLL | ES_READONLY,  # result
            LABEL,  # the note
            BUTTON,  # About
            BUTTON,  # Exit
            CHILD | SS_BITMAP,
        ]),
    100: dict(
        style=WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        exstyle=0,
        controls=[
            LABEL | SS_NOPREFIX,  # the version
            LABEL,
            CHILD | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP,  # OK
            EDIT | ES_MULTILINE | ES_READONLY | WS_VSCROLL,  # the notice
            LABEL,
            LABEL,
            LABEL,
            EDIT | ES_AUTOHSCROLL | ES_READONLY,  # the address
            BUTTON,  # Copy
            CHILD | SS_ICON,
        ]),
}


def expected_dialogs():
    """The layout table with the styles added: control by control
    (class, id, text, (x, y, width, height), style)."""
    dialogs = read_layout()
    assert dialogs.keys() == STYLES.keys(), "the layout table names other dialogs"
    for dialog_id, want in dialogs.items():
        styles = STYLES[dialog_id]
        assert len(styles["controls"]) == len(want["controls"]), f"dialog {dialog_id}: styles"
        want.update(style=styles["style"], exstyle=styles["exstyle"])
        want["controls"] = [control + (style,)
                            for control, style in zip(want["controls"], styles["controls"])]
    return dialogs


STRINGS = {101: "&About Tobrel..."}

# Icon group 128: (width, height, colours, planes, bits per pixel) of each image.
ICON_GROUP = (128, [(32, 32, 16, 1, 4), (16, 16, 16, 1, 4)])
BITMAP = (129, 46, 52, 4)  # id, width, height, bits per pixel
LIGHT_GREY = (0xC0, 0xC0, 0xC0)

VERSION_FIXED = dict(
    signature=0xFEEF04BD, file_version=(1, 0, 0, 1), product_version=(1, 0, 0, 1),
    flags_mask=0x3F, flags=0, os=0x4,  # VOS__WINDOWS32
    type=1, subtype=0)  # VFT_APP
VERSION_BLOCK = "040904B0"
VERSION_STRINGS = {
    "CompanyName": "",
    "FileDescription": "Tobrel MFC Application",
    "FileVersion": "1, 0, 0, 1",
    "InternalName": "Tobrel",
    "LegalTrademarks": "",
    "OriginalFilename": "Tobrel.EXE",
    "ProductName": "Tobrel Application",
    "ProductVersion": "1, 0, 0, 1",
}
VERSION_TRANSLATIONS = [(0x0409, 1200)]
LANGUAGE = 0x0409  # every resource is US English

SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "MSVCRT.DLL"}

MAX_SIZE = 150 * 1024
# Texts of the C++ runtime's verbose terminate handler and of the name
# demangler it calls: linked only along with the exception machinery.
EXCEPTION_MACHINERY = [b"terminate called after throwing", b"(anonymous namespace)"]


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def expect(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"ok   {what}")
        else:
            self.failed += 1
            print(f"FAIL {what}" + (f": {detail}" if detail else ""))
        return ok

    def equal(self, actual, expected, what):
        return self.expect(actual == expected, what, f"got {actual!r}, want {expected!r}")


class DialogReader(Reader):
    def text_or_ordinal(self):
        """A dialog field: 0 for none, 0xFFFF and a number, or a string."""
        first = struct.unpack_from("<H", self.data, self.at)[0]
        if first == 0:
            self.at += 2
            return ""
        if first == 0xFFFF:
            self.at += 2
            return ("ordinal", self.take("H"))
        return self.text()


def decode_dialog(data):
    """DLGTEMPLATE or DLGTEMPLATEEX with its items, as dictionaries."""
    r = DialogReader(data)
    extended = struct.unpack_from("<HH", data)[1] == 0xFFFF
    if extended:
        _version, _signature, _help, exstyle, style = r.take("HHIII")
    else:
        style, exstyle = r.take("II")
    count = r.take("H")
    rect = r.take("hhhh")
    menu, window_class, caption = r.text_or_ordinal(), r.text_or_ordinal(), r.text()
    font = None
    if style & DS_SETFONT:
        size = r.take("H")
        if extended:
            _weight, _italic, _charset = r.take("HBB")
        font = (size, r.text())
    controls = []
    for _ in range(count):
        r.align()
        if extended:
            _help, c_exstyle, c_style = r.take("III")
            c_rect, c_id = r.take("hhhh"), r.take("I") & 0xFFFF
        else:
            c_style, c_exstyle = r.take("II")
            c_rect, c_id = r.take("hhhh"), r.take("H")
        c_class, c_text = r.text_or_ordinal(), r.text_or_ordinal()
        extra = r.take("H")
        r.at += extra
        controls.append(dict(cls=c_class, id=c_id, text=c_text, rect=c_rect, style=c_style,
                             exstyle=c_exstyle))
    return dict(extended=extended, style=style, exstyle=exstyle, rect=rect, menu=menu,
                window_class=window_class, caption=caption, font=font, controls=controls)


def utf16_text(value):
    return value.decode("utf-16-le").split("\0", 1)[0]


class Resources:
    def __init__(self, pe):
        self.pe = pe
        self.table = {}
        for rtype in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries:
            for name in rtype.directory.entries:
                for lang in name.directory.entries:
                    self.table[(rtype.id, name.id)] = (lang.id, lang.data.struct)

    def get(self, rtype, rid):
        entry = self.table.get((rtype, rid))
        if entry is None:
            return None, None
        lang, data = entry
        return lang, self.pe.get_data(data.OffsetToData, data.Size)


def check_file(checks, pe):
    checks.equal(pe.FILE_HEADER.Machine, 0x14C, "a 32-bit x86 executable (machine i386)")
    checks.equal(pe.OPTIONAL_HEADER.Subsystem, 2, "a GUI program (Windows subsystem)")
    dlls = {entry.dll.decode().upper() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    checks.equal(sorted(dlls), sorted(SYSTEM_DLLS), "imports KERNEL32, USER32 and msvcrt only")
    # The arithmetic must use the runtime's pow, not a copy linked in from the toolchain.
    pow_from = sorted(entry.dll.decode().upper() for entry in pe.DIRECTORY_ENTRY_IMPORT
                      for imported in entry.imports if imported.name == b"pow")
    checks.equal(pow_from, ["MSVCRT.DLL"], "pow is imported from msvcrt.dll")
    debug = [name for name in section_names(pe) if name.startswith(".debug")]
    checks.expect(pe.FILE_HEADER.NumberOfSymbols == 0 and not debug,
                  "stripped: no symbol table, no debug sections",
                  f"{pe.FILE_HEADER.NumberOfSymbols} symbols, sections {debug}")

    checks.expect(len(pe.__data__) <= MAX_SIZE, f"at most {MAX_SIZE // 1024} KB",
                  f"{len(pe.__data__)} bytes")
    linked = [text.decode() for text in EXCEPTION_MACHINERY if pe.__data__.find(text) >= 0]
    checks.equal(linked, [], "no terminate handler or name demangler linked in")


def section_names(pe):
    """Section names; long ones are stored as "/offset" into the string table."""
    names = []
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    for section in pe.sections:
        name = section.Name.rstrip(b"\0").decode("latin-1")
        if name.startswith("/") and name[1:].isdigit():
            at = strings + int(name[1:])
            name = pe.__data__[at:pe.__data__.find(b"\0", at)].decode("latin-1")
        names.append(name)
    return names


def check_languages(checks, res):
    others = sorted(f"{t}/{i}: {lang:#06x}" for (t, i), (lang, _) in res.table.items()
                    if lang != LANGUAGE)
    checks.expect(not others, "every resource is US English (0x0409)", ", ".join(others))


def describe_text(text):
    return f"resource {text[1]}" if isinstance(text, tuple) else repr(text)


def check_dialogs(checks, res):
    for dialog_id, want in expected_dialogs().items():
        _, data = res.get(RT_DIALOG, dialog_id)
        if not checks.expect(data is not None, f"dialog {dialog_id} exists"):
            continue
        got = decode_dialog(data)
        name = f"dialog {dialog_id}"
        checks.equal(got["extended"], want["extended"],
                     f"{name} is {'an extended' if want['extended'] else 'a classic'} template")
        checks.equal(got["caption"], want["caption"], f"{name} caption")
        checks.equal(got["rect"], want["rect"], f"{name} position and size")
        checks.equal(got["font"], want["font"], f"{name} font")
        checks.equal(hex(got["style"]), hex(want["style"]), f"{name} style")
        checks.equal(hex(got["exstyle"]), hex(want["exstyle"]), f"{name} extended style")
        checks.equal((got["menu"], got["window_class"]), ("", ""), f"{name} has no menu or class")
        checks.equal(len(got["controls"]), len(want["controls"]), f"{name} control count")
        for n, (control, (cls, cid, text, rect, style)) in enumerate(
                zip(got["controls"], want["controls"]), 1):
            if isinstance(text, tuple):
                text = ("ordinal", text[1])
            problems = []
            if control["cls"] != ("ordinal", cls):
                problems.append(f"class {control['cls']!r}, want ordinal {cls:#x}")
            if control["id"] != cid:
                problems.append(f"id {control['id']}, want {cid}")
            if text is ANY_TEXT:
                if not isinstance(control["text"], str) or not control["text"]:
                    problems.append(f"text {control['text']!r}, want some text")
            elif control["text"] != text:
                problems.append(f"text {control['text']!r}, want {text!r}")
            if control["rect"] != rect:
                problems.append(f"position {control['rect']}, want {rect}")
            if control["style"] != style:
                problems.append(f"style {control['style']:#x}, want {style:#x}")
            if control["exstyle"] != 0:
                problems.append(f"extended style {control['exstyle']:#x}, want 0")
            label = control["text"] if isinstance(control["text"], str) else "picture"
            checks.expect(not problems, f"{name} control {n} ({label[:30]!r})", "; ".join(problems))


def check_strings(checks, res):
    for sid, want in STRINGS.items():
        _, data = res.get(RT_STRING, sid // 16 + 1)
        if not checks.expect(data is not None, f"string block of {sid} exists"):
            continue
        r, strings = Reader(data), []
        for _ in range(16):
            length = r.take("H")
            strings.append(data[r.at:r.at + 2 * length].decode("utf-16-le"))
            r.at += 2 * length
        checks.equal(strings[sid % 16], want, f"string {sid}")
        extra = [s for i, s in enumerate(strings) if s and (sid // 16) * 16 + i not in STRINGS]
        checks.equal(extra, [], f"no other strings beside {sid}")


def check_icons(checks, res):
    group_id, want = ICON_GROUP
    _, data = res.get(RT_GROUP_ICON, group_id)
    if not checks.expect(data is not None, f"icon group {group_id} exists"):
        return
    try:
        entries = icon_group_entries(data)
    except ResourceError as e:
        checks.expect(False, f"icon group {group_id} header", str(e))
        return
    checks.equal([(e.width, e.height, e.colours, e.planes, e.bits) for e in entries], want,
                 f"icon group {group_id} holds 32x32 and 16x16 images of 16 colours")
    for width, height, _colours, _planes, bits, size, icon_id in entries:
        _, image = res.get(RT_ICON, icon_id)
        if not checks.expect(image is not None, f"icon image {icon_id} exists"):
            continue
        head = bitmap_info(image)
        got = (head.width, head.height, head.bits, head.planes, head.compression)
        checks.equal(got, (width, 2 * height, bits, 1, 0),
                     f"icon image {icon_id} is {width}x{height}, {bits} bits, uncompressed")
        colour_bytes = width * height * bits // 8
        mask_stride = (width + 31) // 32 * 4
        checks.equal(len(image), 40 + 4 * head.colours + colour_bytes + mask_stride * height,
                     f"icon image {icon_id} holds its colour table, pixels and AND mask")
        if width == 32:
            # Rows are stored bottom-up; the first mask row is the image's bottom row.
            mask = image[40 + 4 * head.colours + colour_bytes:]
            corner_bits = mask[0] & 0x80, mask[(height - 1) * mask_stride] & 0x80
            checks.expect(all(corner_bits), "the 32x32 icon has a transparent background",
                          "corner pixels are not masked")
        checks.equal(size, len(image), f"icon group entry {icon_id} gives the image's size")


def check_bitmap(checks, res):
    bid, width, height, bits = BITMAP
    _, data = res.get(RT_BITMAP, bid)
    if not checks.expect(data is not None, f"bitmap {bid} exists"):
        return
    head = bitmap_info(data)
    checks.equal((head.width, head.height, head.bits, head.compression),
                 (width, height, bits, 0), f"bitmap {bid} is {width}x{height}, 16 colours")
    stride = (width * bits + 31) // 32 * 4
    checks.equal(len(data), head.header_size + 4 * head.colours + stride * height,
                 f"bitmap {bid} holds its colour table and pixels")
    # Top-left pixel: last stored row (bottom-up), high nibble of its first byte.
    pixels = data[head.header_size + 4 * head.colours:]
    index = pixels[(height - 1) * stride] >> 4
    blue, green, red = data[head.header_size + 4 * index:head.header_size + 4 * index + 3]
    checks.equal((red, green, blue), LIGHT_GREY, f"bitmap {bid} has a light grey ground")


def check_version(checks, res):
    _, data = res.get(RT_VERSION, 1)
    if not checks.expect(data is not None, "version record exists"):
        return
    try:
        f, record = fixed_file_info(data)
    except ResourceError as e:
        checks.expect(False, "version record with its fixed part", str(e))
        return
    checks.equal(record.key, "VS_VERSION_INFO", "version record key")
    version = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)  # noqa: E731
    got = dict(signature=f[0], file_version=version(f[2], f[3]),
               product_version=version(f[4], f[5]), flags_mask=f[6], flags=f[7], os=f[8],
               type=f[9], subtype=f[10])
    for field, want in VERSION_FIXED.items():
        checks.equal(got[field], want, f"version fixed part: {field}")

    nodes = {child.key: child for child in record.children}
    string_info = nodes.get("StringFileInfo")
    tables = string_info.children if string_info else []
    checks.equal([t.key for t in tables], [VERSION_BLOCK], "one string table, 040904B0")
    strings = {}
    for table in tables:
        for entry in table.children:
            strings[entry.key] = utf16_text(entry.value)
    for name, want in VERSION_STRINGS.items():
        checks.equal(strings.get(name), want, f"version string {name}")
    checks.equal(sorted(set(strings) - set(VERSION_STRINGS)), [], "no other version strings")

    var_info = nodes.get("VarFileInfo")
    variables = {v.key: v.value for v in (var_info.children if var_info else [])}
    raw = variables.get("Translation", b"")
    pairs = [struct.unpack_from("<HH", raw, i) for i in range(0, len(raw) - 3, 4)]
    checks.equal(pairs, VERSION_TRANSLATIONS, "version translation 0x0409, code page 1200")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_pe.py Tobrel.EXE")
    checks = Checks()
    pe = pefile.PE(sys.argv[1])
    res = Resources(pe)
    check_file(checks, pe)
    check_languages(checks, res)
    check_dialogs(checks, res)
    check_strings(checks, res)
    check_icons(checks, res)
    check_bitmap(checks, res)
    check_version(checks, res)
    print(f"{checks.passed} passed, {checks.failed} failed")
    sys.exit(1 if checks.failed else 0)


if __name__ == "__main__":
    main()
