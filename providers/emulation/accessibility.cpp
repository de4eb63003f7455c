#include "providers/emulation/accessibility.h"

#include "providers/emulation/message_box.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"

namespace emulation {

namespace {

// A field whose label comes after it in template order (the About box's
// notice under "WARNINGS:") takes the static text just above it, overlapping
// it sideways, no further up than the field is high.
const Control* LabelAbove(const Dialog& dialog, const Control& edit) {
    const RECT& field = edit.Rect();
    const Control* found = nullptr;
    LONG nearest = field.bottom - field.top + 1;
    for (const auto& control : dialog.Controls()) {
        if (control->Kind() != ItemKind::StaticText) continue;
        const RECT& label = control->Rect();
        const LONG gap = field.top - label.bottom;
        const bool besideEachOther = label.left < field.right && field.left < label.right;
        if (gap >= 0 && gap < nearest && besideEachOther) {
            nearest = gap;
            found = control.get();
        }
    }
    return found;
}

// What a label, group box or push button is called: its text as it shows it.
std::u16string NameOf(const Control& control) {
    if (control.Kind() == ItemKind::StaticText && (control.Style() & win::kSsNoPrefix))
        return control.ShownText();
    return WithoutMnemonic(control.ShownText());
}

const Control* LabelOf(const Dialog& dialog, const Control& edit) {
    // The label before it in template order, or else the one just above it.
    auto* label = static_cast<const Control*>(LabelBefore(dialog.Items(), edit));
    if (label == nullptr || NameOf(*label).empty()) label = LabelAbove(dialog, edit);
    return label;
}

AccessibleRole RoleOf(ItemKind kind) {
    switch (kind) {
        case ItemKind::PushButton:
            return AccessibleRole::PushButton;
        case ItemKind::GroupBox:
            return AccessibleRole::Group;
        case ItemKind::Edit:
            return AccessibleRole::Edit;
        case ItemKind::StaticText:
            return AccessibleRole::Label;
        case ItemKind::Picture:
            return AccessibleRole::Picture;
        case ItemKind::Other:
            break;
    }
    return AccessibleRole::Other;
}

}  // namespace

AccessibleRecord AccessibleRecordOf(const Control& control) {
    const Dialog& dialog = const_cast<Control&>(control).TopDialog();
    AccessibleRecord r;
    r.role = RoleOf(control.Kind());
    r.focusable = CanTakeFocus(control);
    r.disabled = !control.ItemEnabled();
    switch (control.Kind()) {
        case ItemKind::StaticText:
        case ItemKind::GroupBox:
            r.name = NameOf(control);
            r.shortcut = ItemMnemonic(control);
            break;
        case ItemKind::PushButton:
            r.name = NameOf(control);
            r.defaultButton = control.IsDefaultButton();
            if (!r.disabled) r.shortcut = ItemMnemonic(control);
            break;
        case ItemKind::Edit: {
            r.readOnly = control.IsReadOnly();
            r.multiLine = control.IsMultiLine();
            r.announced = r.readOnly && !r.multiLine;
            r.label = LabelOf(dialog, control);
            if (r.label == nullptr) break;
            r.name = NameOf(*r.label);
            const char16_t mnemonic = ItemMnemonic(*r.label);
            if (mnemonic != 0 && NextTabStop(dialog.Items(), r.label, true) == &control)
                r.shortcut = mnemonic;
            break;
        }
        case ItemKind::Picture:
        case ItemKind::Other:
            break;
    }
    return r;
}

AccessibleRecord AccessibleRecordOf(const Dialog& dialog) {
    AccessibleRecord r;
    r.name = dialog.Title();
    r.role = AccessibleRole::Dialog;
    if (IsMessageBox(dialog)) {
        r.role = AccessibleRole::Alert;
        if (const Control* text = dialog.ControlById(kMessageBoxTextId)) {
            r.description = text->ShownText();
            r.describedBy = text;
        }
    }
    return r;
}

std::u16string Announcement(const AccessibleRecord& record, std::u16string_view text) {
    if (record.name.empty()) return std::u16string(text);
    return record.name + u' ' + std::u16string(text);
}

bool AnnouncesNow(const Control& control) {
    Dialog& dialog = const_cast<Control&>(control).TopDialog();
    // The driver is asked for the focus last: only the answer's change needs it.
    return Dialog::Active() == &dialog && AccessibleRecordOf(control).announced &&
           TheDriver().Focus(dialog) != &control;
}

}  // namespace emulation
