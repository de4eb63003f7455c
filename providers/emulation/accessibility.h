// What assistive technology is told of a dialog and its controls, decided
// once for every build: one record per window, which a driver maps to its
// toolkit's accessibility as it stands (AT-SPI through Qt, ARIA on the
// page), adding nothing of its own.
//
//  - A label or group box is named by its text as it shows it, a push
//    button by its caption; an edit by the label before it in template
//    order or, failing that, the label just above it, which it is then
//    labelled by. The key that leads to a control is its shortcut: a label's,
//    group box's or enabled push button's mnemonic, and for an edit the
//    mnemonic of the label that names it when the edit is the tab stop that
//    mnemonic reaches (USER32's MSAA gives label and field the same key).
//  - A picture has no name. USER32 gives a picture static no text, and the
//    pictures here are the program's logo, which says nothing the window's
//    title does not: a reader skips an unnamed picture as decoration.
//  - A dialog is named by its title; a message box is an alert, described by
//    its text.
//  - A read-only single-line edit is the program's answer: when the program
//    puts a new text in it while its dialog is the one in use, and the focus
//    is elsewhere, the change is announced as "name text" (Announcement).
#pragma once

#include <string>
#include <string_view>

namespace emulation {

class Control;
class Dialog;

enum class AccessibleRole { Dialog, Alert, Label, Group, Edit, PushButton, Picture, Other };

struct AccessibleRecord {
    AccessibleRole role = AccessibleRole::Other;
    std::u16string name;                   // empty: none
    const Control* label = nullptr;        // the label the name comes from
    std::u16string description;            // a message box's text
    const Control* describedBy = nullptr;  // the control that shows it
    char16_t shortcut = 0;                 // Alt and this key (lower case) lead to it; 0: none
    bool focusable = false;                // takes the keyboard focus
    bool readOnly = false;
    bool multiLine = false;
    bool disabled = false;
    bool defaultButton = false;  // Enter gives its command
    bool announced = false;      // the program's new text in it is announced
};

AccessibleRecord AccessibleRecordOf(const Control& control);
AccessibleRecord AccessibleRecordOf(const Dialog& dialog);

// What a reader says when the program puts `text` in an announced control.
std::u16string Announcement(const AccessibleRecord& record, std::u16string_view text);

// Whether the program's new text in `control` is announced now: an
// announced control of the dialog in use, the focus elsewhere.
bool AnnouncesNow(const Control& control);

}  // namespace emulation
