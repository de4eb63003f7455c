"""The calls between the program (C++) and its page (page/*.js), declared once.

From the tables below this script writes both ends:
  - page_protocol.h / page_protocol.cpp: the program's side, in namespace
    web::page: the enumerations, the structures, and one function per call,
    each over an EM_JS import that hands its arguments to the page decoded
    (texts as strings, bytes as a Uint8Array, a structure as an object, a
    list as an array of objects);
  - protocol.js: the page's side of the enumerations (tobrelProtocol).

Texts cross as UTF-16, the page's own; window handles cross as numbers,
which the page only gives back. A call that returns a structure has the page
give an object with the structure's fields, all integers.

    page_protocol.py OUT_DIR
"""
import sys
from pathlib import Path

# name: [(member, value, what it means)]
ENUMS = {
    "ActionKind": [
        ("Input", 1, "the user changed an edit's text"),
        ("Click", 2, "a push button was clicked"),
        ("Key", 3, "a key the dialog manager takes (see Key)"),
        ("SysMenu", 4, "the system menu is asked for at (a, b)"),
        ("Menu", 5, "a menu command was chosen: id"),
        ("CloseBox", 6, "the close box in the caption, or Alt+F4"),
        ("Later", 8, "the task `id` asked for with afterInput may run"),
        ("Paste", 9, "the user pasted into an edit: the text comes with takePaste"),
        ("Undo", 10, "the user asked an edit to undo (the browser's own command)"),
    ],
    # The keys the dialog manager may take; a character with its mnemonic.
    "Key": [
        ("Other", 0, ""),
        ("Tab", 1, ""),
        ("Enter", 2, ""),
        ("Escape", 3, ""),
        ("Space", 4, ""),
        ("Character", 5, "a letter, digit or other character: the lower-case mnemonic"),
        ("Left", 6, ""),
        ("Right", 7, ""),
        ("Up", 8, ""),
        ("Down", 9, ""),
        ("Backspace", 10, ""),
        ("F4", 11, ""),
    ],
    "ControlKind": [
        ("PushButton", 0, ""),
        ("GroupBox", 1, ""),
        ("Edit", 2, ""),
        ("StaticText", 3, ""),
        ("Picture", 4, ""),
        ("Other", 5, ""),
    ],
    # What assistive technology is told a window is (emulation::AccessibleRole).
    "Role": [
        ("Dialog", 0, ""),
        ("Alert", 1, "a message box"),
        ("Label", 2, ""),
        ("Group", 3, ""),
        ("Edit", 4, ""),
        ("PushButton", 5, ""),
        ("Picture", 6, ""),
        ("Other", 7, ""),
    ],
    "Align": [
        ("Left", 0, ""),
        ("Center", 1, ""),
        ("Right", 2, ""),
    ],
}

# Field types: int, handle (a window), bool, text (UTF-16), or an enumeration.
STRUCTS = {
    # What the page draws of a control.
    "ControlDescription": [
        ("handle", "handle"),  # the control's window, by which the page names it
        ("id", "int"), ("kind", "ControlKind"), ("text", "text"),
        ("x", "int"), ("y", "int"), ("cx", "int"), ("cy", "int"),  # pixels in the client area
        ("isDefault", "bool"), ("readOnly", "bool"), ("multiLine", "bool"),
        ("verticalScroll", "bool"), ("disabled", "bool"), ("hidden", "bool"),
        ("noWrap", "bool"), ("align", "Align"), ("wantReturn", "bool"),
        ("password", "bool"),
        ("warningSign", "bool"),  # a picture of the system's warning sign
        ("textLimit", "int"),  # characters the user may type or paste in; 0: none
        ("prefix", "bool"),  # "&" marks the mnemonic
        # A read-only multi-line edit's text in the program's lines, a line
        # feed at each break it makes; a label's rows as far as they are
        # drawn, when one is cut at its edge; empty otherwise.
        ("shown", "text"),
    ],
    # What assistive technology is told of a window (emulation::AccessibleRecord).
    "Accessible": [
        ("role", "Role"), ("name", "text"),
        ("label", "handle"),  # the control whose text names it, or 0
        ("description", "text"),
        ("describedBy", "handle"),  # the control whose text describes it, or 0
        ("shortcut", "int"),  # Alt and this key (lower case) lead to it; 0: none
        ("focusable", "bool"), ("readOnly", "bool"), ("multiLine", "bool"), ("disabled", "bool"),
        ("defaultButton", "bool"),
        ("announced", "bool"),  # the program's new text in it is announced
    ],
    # One entry of a popup menu.
    "MenuEntry": [
        ("id", "int"), ("separator", "bool"), ("enabled", "bool"),
        ("text", "text"),  # with "&" before the mnemonic
        ("shortcut", "text"),  # the key shown at the right, or empty
    ],
    # The results the page gives back.
    # window: the dialog; control: its control, or 0; id: a menu command, a
    # box's or a task's key; a, b: a position, or the key and its character.
    "Action": [("kind", "ActionKind"), ("window", "handle"), ("control", "handle"), ("id", "int"),
               ("a", "int"), ("b", "int"), ("shift", "bool"), ("ctrl", "bool"), ("alt", "bool"),
               ("meta", "bool")],
    "Selection": [("anchor", "int"), ("caret", "int")],
    "Units": [("cx", "int"), ("cy", "int")],
    "Size": [("width", "int"), ("height", "int")],
    "Point": [("x", "int"), ("y", "int")],
    "Rect": [("left", "int"), ("top", "int"), ("right", "int"), ("bottom", "int")],
}

# (name, [(parameter, type)], result, what it does). Parameter types as
# fields, plus bytes, latin1 (a byte string), a structure, or list:STRUCT.
# A result is None, int, text or a structure; "async" marks the one call
# that waits for the page.
CALLS = [
    ("nextAction", [], "Action", "async: waits, letting the page run, until the user acts"),
    ("afterInput", [("id", "int")], None,
     "posts Later for task `id` once the page has no input waiting"),
    ("measureFont", [("pixels", "int")], "Units", "the dialog base units of the font at a size"),
    ("createDialog", [("window", "handle"), ("templateId", "int"), ("title", "text"),
                      ("sysMenu", "bool"), ("owner", "handle"), ("fontPixels", "int"),
                      ("cellHeight", "int"), ("alert", "bool")], None,
     "a dialog's frame and client area, hidden; `alert` for a message box"),
    ("setClientSize", [("window", "handle"), ("width", "int"), ("height", "int")], None, ""),
    ("createControl", [("window", "handle"), ("control", "ControlDescription")], None, ""),
    ("moveControl", [("window", "handle"), ("control", "handle"), ("x", "int"), ("y", "int"),
                     ("cx", "int"), ("cy", "int")], None, ""),
    ("setAccessible", [("window", "handle"), ("control", "handle"), ("record", "Accessible")],
     None, "what assistive technology is told of a control (0: of the dialog)"),
    ("announce", [("window", "handle"), ("text", "text")], None,
     "has a reader say `text` now, wherever the focus is"),
    ("setPicture", [("window", "handle"), ("control", "handle"), ("file", "bytes"),
                    ("icon", "bool"), ("cx", "int"), ("cy", "int")], None,
     "a picture control's .bmp or .ico"),
    ("setCaptionIcon", [("window", "handle"), ("icoFile", "bytes")], None, "empty: none"),
    ("setTitle", [("window", "handle"), ("text", "text")], None, ""),
    ("controlText", [("window", "handle"), ("control", "handle")], "text",
     "as the page holds it: LF line ends"),
    ("setControlText", [("window", "handle"), ("control", "handle"), ("text", "text"),
                        ("shown", "text")], None, "`shown` as in ControlDescription"),
    ("takePaste", [], "text", "the text of the last Paste action, whole, as the clipboard held it"),
    ("setDefault", [("window", "handle"), ("control", "handle"), ("isDefault", "bool")], None,
     "a push button drawn as the default one, or not"),
    ("focusControl", [("window", "handle"), ("control", "handle")], None, ""),
    ("focusedControl", [("window", "handle")], "int", "the control with the focus, or 0"),
    ("setSelection", [("window", "handle"), ("control", "handle"), ("anchor", "int"),
                      ("caret", "int")], None, "UTF-16 positions"),
    ("selectionOf", [("window", "handle"), ("control", "handle")], "Selection", ""),
    ("copyText", [("window", "handle"), ("control", "handle"), ("text", "text")], None,
     "to the clipboard, from the control's selection"),
    ("setPosition", [("window", "handle"), ("x", "int"), ("y", "int")], None, ""),
    ("windowRect", [("window", "handle")], "Rect", "the frame on the page"),
    ("clientOrigin", [("window", "handle")], "Point", ""),
    ("show", [("window", "handle")], None, "a modal one over its owner makes the owner inert"),
    ("hide", [("window", "handle")], None, "and its owner takes input again"),
    ("destroy", [("window", "handle")], None, ""),
    ("showMenu", [("window", "handle"), ("entries", "list:MenuEntry"), ("x", "int"),
                  ("y", "int"), ("byKeyboard", "bool")], None,
     "the choice comes as a Menu action"),
    ("startMove", [("window", "handle")], None, "the system menu's Move"),
    ("beginPaint", [("window", "handle")], None, ""),
    ("drawIcon", [("window", "handle"), ("icoFile", "bytes"), ("x", "int"), ("y", "int"),
                  ("size", "int")], None, ""),
    ("viewport", [], "Size", ""),
    ("workArea", [], "Rect",
     "the part of the viewport the user sees (less an on-screen keyboard), on the desktop"),
    ("ended", [("exitCode", "int")], None, "the program has returned from WinMain"),
]

# Calls from the page into the program, answered at once while the key
# event is handled: (name, [(parameter, type)], result, what it does). Types
# int, handle, bool or an enumeration; the result bool or int. The program
# defines them; the page calls tobrelProgram.NAME.
EXPORTS = [
    ("isDialogKey", [("window", "handle"), ("control", "handle"), ("key", "Key"),
                     ("character", "int"), ("shift", "bool"), ("ctrl", "bool"), ("alt", "bool"),
                     ("meta", "bool")], "bool",
     "whether the dialog manager takes the key, with the focus on `control` (0: none)"),
    ("workAreaChanged", [("left", "int"), ("top", "int"), ("right", "int"), ("bottom", "int")],
     "bool", "the part of the viewport the user sees has changed from that rectangle: every "
     "dialog is kept inside it, and the focused control in view"),
]

SCALARS = {"int": "int", "handle": "std::uintptr_t", "bool": "bool"}


def pascal(name):
    return name[0].upper() + name[1:]


def cpp_type(t, in_struct=False):
    if t in SCALARS:
        return SCALARS[t]
    if t in ENUMS:
        return t
    if t == "text":
        return "std::u16string_view"
    if t == "bytes":
        return "std::span<const std::uint8_t>"
    if t == "latin1":
        return "std::string_view"
    if t.startswith("list:"):
        return "std::span<const %s>" % t[5:]
    if t in STRUCTS:
        return "const %s&" % t
    raise ValueError(t)


def c_args(name, t):
    """The import's parameters for one argument, and the C++ expressions that pass it."""
    if t in ("int", "handle"):
        return [(SCALARS[t], name)], [name]
    if t == "bool":
        return [("int", name)], ["%s ? 1 : 0" % name]
    if t in ENUMS:
        return [("int", name)], ["static_cast<int>(%s)" % name]
    if t == "text":
        return ([("const char16_t*", name), ("int", name + "Length")],
                ["%s.data()" % name, "static_cast<int>(%s.size())" % name])
    if t == "bytes":
        return ([("const std::uint8_t*", name), ("int", name + "Length")],
                ["%s.data()" % name, "static_cast<int>(%s.size())" % name])
    if t == "latin1":
        return ([("const char*", name), ("int", name + "Length")],
                ["%s.data()" % name, "static_cast<int>(%s.size())" % name])
    if t in STRUCTS:
        params, passed = [], []
        for field, ft in STRUCTS[t]:
            p, e = c_args(name + "_" + field, ft)
            params += p
            passed += [x.replace(name + "_" + field, name + "." + field, 1) for x in e]
        return params, passed
    raise ValueError(t)


def js_value(name, t):
    """The page's value of one argument, from the import's parameters."""
    if t in ("int", "handle") or t in ENUMS:
        return name
    if t == "bool":
        return "!!" + name
    if t == "text":
        return "tobrelBridge.text(%s, %sLength)" % (name, name)
    if t == "bytes":
        return "tobrelBridge.bytes(%s, %sLength)" % (name, name)
    if t == "latin1":
        return "tobrelBridge.latin1(%s, %sLength)" % (name, name)
    if t in STRUCTS:
        return "{ " + ", ".join("%s: %s" % (f, js_value(name + "_" + f, ft))
                                for f, ft in STRUCTS[t]) + " }"
    raise ValueError(t)


def em_js(kind, ret, name, params, body):
    plist = ", ".join("%s %s" % p for p in params)
    return "%s(%s, %s, (%s), {\n%s\n});\n" % (kind, ret, name, plist, body)


def write_header(out):
    lines = ["// Generated by providers/web/page_protocol.py; do not edit.",
             "#pragma once", "", "#include <cstdint>", "#include <span>", "#include <string>",
             "#include <string_view>", "", "namespace web::page {", ""]
    for name, members in ENUMS.items():
        lines.append("enum class %s : int {" % name)
        for member, value, what in members:
            lines.append("    %s = %d,%s" % (member, value, "  // " + what if what else ""))
        lines += ["};", ""]
    for name, fields in STRUCTS.items():
        lines.append("struct %s {" % name)
        for field, t in fields:
            default = " = false" if t == "bool" else "{}"
            lines.append("    %s %s%s;" % (cpp_type(t, True), field, default))
        lines += ["};", ""]
    for name, params, result, what in CALLS:
        if what:
            what = what.replace("async: ", "")
            lines.append("// " + what[0].upper() + what[1:].rstrip(".") + ".")
        ret = "void" if result is None else ("std::u16string" if result == "text"
                                             else result if result in STRUCTS else "int")
        args = ", ".join("%s %s" % (cpp_type(t), p) for p, t in params)
        lines.append("%s %s(%s);" % (ret, pascal(name), args))
    lines += ["", "// Answered by the program, for the page (see EXPORTS)."]
    for name, params, result, what in EXPORTS:
        lines.append("// " + what[0].upper() + what[1:] + ".")
        args = ", ".join("%s %s" % (cpp_type(t), p) for p, t in params)
        lines.append("%s %s(%s);" % ("bool" if result == "bool" else "int", pascal(name), args))
    lines += ["", "}  // namespace web::page", ""]
    out.write_text("\n".join(lines))


def write_source(out):
    parts = ["// Generated by providers/web/page_protocol.py; do not edit.",
             '#include "providers/web/page_protocol.h"', "", "#include <emscripten.h>", "",
             "// clang-format off",
             em_js("EM_JS", "void", "tobrel_page_take_text", [("char16_t*", "out")],
                   "    tobrelBridge.takeText(out);")]
    wrappers = []
    for name, params, result, what in CALLS:
        imp = "tobrel_page_" + name
        c_params, passed, js_args, prelude = [], [], [], []
        for p, t in params:
            if t.startswith("list:"):
                struct = t[5:]
                item_params, item_passed = c_args("item", struct)
                parts.append(em_js("EM_JS", "void", imp + "_" + p, item_params,
                                   "    tobrelBridge.list.push(%s);" % js_value("item", struct)))
                prelude.append("    for (const %s& item : %s) %s_%s(%s);" % (
                    struct, p, imp, p, ", ".join(item_passed)))
                js_args.append("tobrelBridge.takeList()")
                continue
            cp, e = c_args(p, t)
            c_params += cp
            passed += e
            js_args.append(js_value(p, t))
        call = "tobrelPage.%s(%s)" % (name, ", ".join(js_args))
        is_async = what.startswith("async")
        kind = "EM_ASYNC_JS" if is_async else "EM_JS"
        if is_async:
            call = "await " + call
        if result is None:
            parts.append(em_js(kind, "void", imp, c_params, "    %s;" % call))
            body = "    %s(%s);" % (imp, ", ".join(passed))
            ret = "void"
        elif result == "int":
            parts.append(em_js(kind, "int", imp, c_params, "    return %s;" % call))
            body = "    return %s(%s);" % (imp, ", ".join(passed))
            ret = "int"
        elif result == "text":
            parts.append(em_js(kind, "int", imp, c_params,
                               "    return tobrelBridge.giveText(%s);" % call))
            body = ("    std::u16string text(static_cast<std::size_t>(%s(%s)), u'\\0');\n"
                    "    tobrel_page_take_text(text.data());\n    return text;"
                    % (imp, ", ".join(passed)))
            ret = "std::u16string"
        else:
            fields = STRUCTS[result]
            js = "    const r = %s;\n" % call + "\n".join(
                "    HEAP32[(out >> 2) + %d] = r.%s;" % (i, f) for i, (f, _) in enumerate(fields))
            parts.append(em_js(kind, "void", imp, c_params + [("std::int32_t*", "out")], js))
            body = ("    std::int32_t out[%d] = {};\n    %s(%s);\n    return {%s};" % (
                len(fields), imp, ", ".join(passed + ["out"]), ", ".join(
                    "static_cast<%s>(out[%d])" % (cpp_type(t, True), i)
                    for i, (_, t) in enumerate(fields))))
            ret = result
        args = ", ".join("%s %s" % (cpp_type(t), p) for p, t in params)
        wrappers.append("%s %s(%s) {\n%s\n}\n" % (ret, pascal(name), args,
                                                 "\n".join(prelude + [body])))
    exports = []
    for name, params, result, what in EXPORTS:
        c_params = ", ".join("%s %s" % ("std::uintptr_t" if t == "handle" else "int", p)
                             for p, t in params)
        passed = ", ".join(p if t in ("int", "handle") else
                           ("%s != 0" % p if t == "bool" else "static_cast<web::page::%s>(%s)" % (t, p))
                           for p, t in params)
        call = "web::page::%s(%s)" % (pascal(name), passed)
        exports.append('extern "C" EMSCRIPTEN_KEEPALIVE int tobrel_program_%s(%s) {\n'
                       '    return %s;\n}\n' % (name, c_params,
                                                 "%s ? 1 : 0" % call if result == "bool" else call))
    parts += ["// clang-format on", "", "namespace web::page {", ""] + wrappers + [
        "}  // namespace web::page", ""] + exports
    out.write_text("\n".join(parts))


def write_js(out):
    lines = ["// Generated by providers/web/page_protocol.py; do not edit.",
             "// The protocol's enumerations, as the program passes them.",
             "var tobrelProtocol = {"]
    for name, members in ENUMS.items():
        lines.append("  %s: Object.freeze({ %s })," % (
            name, ", ".join("%s: %d" % (m, v) for m, v, _ in members)))
    lines += ["};", "", "// The program's answers to the page's questions.", "var tobrelProgram = {"]
    for name, params, result, what in EXPORTS:
        args = ", ".join(p for p, _ in params)
        passed = ", ".join(p if t in ("int", "handle") or t in ENUMS else "%s ? 1 : 0" % p
                           for p, t in params)
        value = "_tobrel_program_%s(%s)" % (name, passed)
        lines.append("  %s: function (%s) { return %s; }," % (
            name, args, value + " !== 0" if result == "bool" else value))
    lines += ["};", ""]
    out.write_text("\n".join(lines))


def main():
    out_dir = Path(sys.argv[1])
    (out_dir / "providers" / "web").mkdir(parents=True, exist_ok=True)
    write_header(out_dir / "providers" / "web" / "page_protocol.h")
    write_source(out_dir / "providers" / "web" / "page_protocol.cpp")
    write_js(out_dir / "providers" / "web" / "protocol.js")


if __name__ == "__main__":
    main()
