#!/usr/bin/python3
"""What a screen reader learns of the main window through AT-SPI.

    atspi_check.py <path to Tobrel> <path to the equality probe>

Run on an X display with a window manager, inside a session bus of its own
(atspi_x11.sh sets that up). Starts the program with Qt's accessibility
bridge on, checks the fields' labels and mnemonics and the picture's name,
types as a user would, checks that the new result reaches the reader, and
that the alert is one, described by its text (the probe gives the
attenuation that brings it).
Ends with "N passed, M failed".
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

passed = 0
failed = 0


def check(what, expected, actual):
    global passed, failed
    if expected == actual:
        passed += 1
    else:
        failed += 1
        print(f"FAIL: {what}: expected {expected!r}, got {actual!r}")


def pump_until(condition):
    """Runs the event loop until `condition()` holds, for at most 10 s."""
    context = GLib.MainContext.default()
    end = time.monotonic() + 10
    while not condition() and time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)
    return condition()


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tobrel":
            return app
    return None


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def related(node, relation):
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            return [r.getTarget(i) for i in range(r.getNTargets())]
    return []


def focus_key(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "SetFocus":
            return action.getKeyBinding(i)
    return None


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=False)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", "--", text], check=False)


ATTENUATION = "Cable Attenuation (actual value in dB):"
SWR = "Checked SWR at input of cable:"
RESULT = "Actual antenna SWR:"
ALERT = ("Internal Equation error, possibly due to incorrect data. "
         "Check your data and change if necessry.")

events = []
pyatspi.Registry.registerEventListener(events.append, "object:text-changed:insert",
                                       "object:property-change:accessible-description")

program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    app = None
    if pump_until(lambda: find_app() is not None):
        app = find_app()
    check("the program is on the desktop", True, app is not None)
    window = app and find(app, "dialog", "Tobrel")
    check("its window is there", True, bool(window))
    if window:
        pump_until(lambda: window.getState().contains(pyatspi.STATE_ACTIVE))
        for label_text, mnemonic in [(ATTENUATION, "Alt+A"), (SWR, "Alt+S"), (RESULT, "")]:
            field = find(window, "text", label_text)
            label = find(window, "label", label_text)
            check(f"{label_text} field is labelled by its label",
                  [label], related(field, pyatspi.RELATION_LABELLED_BY))
            check(f"{label_text} label labels its field",
                  [field], related(label, pyatspi.RELATION_LABEL_FOR))
            check(f"{label_text} field's mnemonic", mnemonic, focus_key(field))
        # Every control in template order, with the role and name the
        # window model's record gives it.
        note = ("Note: The cable attenuation (from 0 to -13 dB) and SWR at cable input (from "
                "1.00 to 10)  are actual values vs. actual frequency and all others influenced "
                "factors. Use real (measured) data only! Unreal input data gives imaginary result.")
        check("the controls' roles and names",
              [("panel", "Input"), ("label", ATTENUATION), ("text", ATTENUATION), ("label", SWR),
               ("text", SWR), ("panel", "Result"), ("label", RESULT), ("text", RESULT),
               ("label", note), ("push button", "About"), ("push button", "Exit"), ("image", "")],
              [(c.getRoleName(), c.name) for c in window])
        # The logo is a picture without a name: decoration a reader skips.
        picture = [c for c in window if c.getRoleName() == "image"]
        check("the picture is there without a name", [""], [c.name for c in picture])
        check("the groups", ["Input", "Result"],
              [c.name for c in window if c.getRoleName() == "panel"])
        result_state = find(window, "text", RESULT).getState()
        check("the result is read-only", (True, False),
              (result_state.contains(pyatspi.STATE_READ_ONLY),
               result_state.contains(pyatspi.STATE_EDITABLE)))

        # A new result while the user types: the result field tells of its
        # new text, and the focused field's description carries it.
        result = find(window, "text", RESULT)
        swr = find(window, "text", SWR)
        type_text("-3")
        key("Tab")
        type_text("2")

        def inserted():
            return [e.any_data for e in events
                    if e.type == "object:text-changed:insert" and e.source == result]

        def described():
            return [e for e in events
                    if e.type == "object:property-change:accessible-description"
                    and e.source == swr]

        pump_until(lambda: "4.97" in inserted() and described())
        check("the result field tells of its new text", ["4.97"], inserted())
        check("the focused field tells of a new description", 1, len(described()))
        check("the focused field's description carries the result", f"{RESULT} 4.97",
              swr.description)

        # The result focused, its text selected and the caret at its end: the
        # reader asks for the line and the word at the caret, and the program
        # answers (Qt 6.4's own search for a word at the end never returned).
        key("Tab")
        pump_until(lambda: result.getState().contains(pyatspi.STATE_FOCUSED))
        text = result.queryText()
        check("the caret at the end of the result", 4, text.caretOffset)
        for name, boundary in (("the line", pyatspi.TEXT_BOUNDARY_LINE_START),
                               ("the word", pyatspi.TEXT_BOUNDARY_WORD_START)):
            try:
                got = tuple(text.getTextAtOffset(text.caretOffset, boundary))
            except Exception as error:  # no answer: the program hangs
                got = str(error)[:60]
            check(f"{name} at the caret", ("4.97", 0, 4), got)
        try:
            got = tuple(text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_CHAR))
        except Exception as error:
            got = str(error)[:60]
        check("the last character", ("7", 3, 4), got)

        # The message box is an alert, named by its title and described by
        # its text, its warning sign a picture without a name.
        exact = subprocess.run([sys.argv[2]], capture_output=True, text=True,
                               check=True).stdout.strip()
        key("alt+s")
        type_text("3")
        key("alt+a")
        type_text(exact)

        def alert():
            return find(app, "alert", "Tobrel")

        box = alert() if pump_until(lambda: alert() is not None) else None
        check("the alert is there", True, box is not None)
        if box is not None:
            check("the alert's description", ALERT, box.description)
            check("the alert's warning sign", [""],
                  [c.name for c in box if c.getRoleName() == "image"])
            key("Return")
            pump_until(lambda: alert() is None)
            check("Enter closes the alert", None, alert())
        key("Escape")
        try:
            ended = program.wait(timeout=10) == 0
        except subprocess.TimeoutExpired:
            ended = False
        check("Escape ends the program", True, ended)
finally:
    if program.poll() is None:
        program.terminate()
        program.wait()

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
