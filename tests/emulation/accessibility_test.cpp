// What the window model tells assistive technology, on the null driver: one
// record per control and per dialog, and which of the program's changes
// are announced.
#include "providers/emulation/accessibility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "providers/emulation/embedded_res.h"
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"
#include "providers/null/null_driver.h"

namespace {

namespace win = emulation::win;
using emulation::AccessibleRecord;
using emulation::AccessibleRole;
using emulation::DialogItemTemplate;
using emulation::ResourceId;

// Makes one visible control of a column: x, width and height are fixed, and the caller's y sets
// the row. At 12 units high and 14 apart, neighbouring rows do not overlap.
DialogItemTemplate Item(std::uint16_t atom, std::uint32_t id, DWORD style, std::int16_t y,
                        std::u16string text = {}) {
    DialogItemTemplate item;
    item.style = style | win::kWsVisible;
    item.x = 10, item.y = y, item.cx = 60, item.cy = 12;
    item.id = id;
    item.windowClass = ResourceId::Ordinal(atom);
    item.text = ResourceId{0, std::move(text)};
    return item;
}

constexpr DWORD kTabStop = win::kWsTabStop;
constexpr std::uint16_t kButton = emulation::atom::kButton;
constexpr std::uint16_t kEdit = emulation::atom::kEdit;
constexpr std::uint16_t kStatic = emulation::atom::kStatic;

// A dialog of every kind of control, one a row (ids 100 up).
std::vector<DialogItemTemplate> EveryKind() {
    // The order is part of the test, since an edit takes its name from the label before it: 101
    // names 102, 103 names 104 and 105 names 106. Button 111 stands between label 110 and edit 112
    // so that the label's name and its mnemonic part ways. Label 105 has the no-prefix style, so
    // its "&" is text and marks no mnemonic.
    return {
        Item(kButton, 100, win::kBsGroupBox | win::kWsGroup, 0, u"&Group"),
        Item(kStatic, 101, win::kWsGroup, 14, u"&Input value:"),
        Item(kEdit, 102, kTabStop | win::kWsBorder, 28),
        Item(kStatic, 103, win::kWsGroup, 42, u"Answer:"),
        Item(kEdit, 104, kTabStop | win::kEsReadOnly, 56),
        Item(kStatic, 105, win::kSsNoPrefix, 70, u"R&D"),
        Item(kEdit, 106, kTabStop | win::kEsReadOnly | win::kEsMultiLine, 84),
        Item(kButton, 107, kTabStop | win::kBsDefPushButton, 98, u"&Go"),
        Item(kButton, 108, kTabStop | win::kWsDisabled, 112, u"&Stop"),
        Item(kStatic, 109, win::kSsBitmap, 126, u""),
        Item(kStatic, 110, win::kWsGroup, 140, u"&Far label"),
        Item(kButton, 111, kTabStop, 154, u"Between"),
        Item(kEdit, 112, kTabStop | win::kWsBorder, 168),
    };
}

// The caption's title is what the dialog's own record is expected to give as its name. The last
// row of EveryKind ends at 168 + 12 = 180, within the height of 200.
emulation::DialogTemplate Template(std::vector<DialogItemTemplate> items) {
    emulation::DialogTemplate tpl;
    tpl.style = win::kWsCaption | win::kWsSysMenu;
    tpl.cx = 200, tpl.cy = 200;
    tpl.title = u"Calculator";
    tpl.items = std::move(items);
    return tpl;
}

// What is expected of one control. A shortcut of 0 means none, and shortcuts are in lower case
// whatever the text has: "&Group" gives g.
struct Row {
    int id;
    AccessibleRole role;
    std::u16string name;
    int label;  // the id of the label that names it, or 0
    char16_t shortcut;
    bool focusable, readOnly, multiLine, disabled, isDefault, announced;
};

// The null driver is installed once, before the first test makes a dialog, and the tests share it.
// Announcements that one test leaves untaken could therefore show up in the next.
class Accessibility : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { nulldriver::Install(emulation::EmbeddedResources()); }
};

// The dialog is built but not run: its records can be read by handle as soon as it exists. Button
// 111 has no row, as it is there just to take the mnemonic of label 110.
TEST_F(Accessibility, EachControlHasOneRecordOfRoleNameShortcutAndState) {
    using R = AccessibleRole;
    const Row rows[] = {
        {100, R::Group, u"Group", 0, u'g', false, false, false, false, false, false},
        {101, R::Label, u"Input value:", 0, u'i', false, false, false, false, false, false},
        // The label's mnemonic leads to the edit: it is the edit's shortcut.
        {102, R::Edit, u"Input value:", 101, u'i', true, false, false, false, false, false},
        {103, R::Label, u"Answer:", 0, 0, false, false, false, false, false, false},
        // A read-only line is the program's answer: announced.
        {104, R::Edit, u"Answer:", 103, 0, true, true, false, false, false, true},
        {105, R::Label, u"R&D", 0, 0, false, false, false, false, false, false},
        // A read-only text of several lines is read, not announced.
        {106, R::Edit, u"R&D", 105, 0, true, true, true, false, false, false},
        {107, R::PushButton, u"Go", 0, u'g', true, false, false, false, true, false},
        // A disabled button's mnemonic does nothing: no shortcut.
        {108, R::PushButton, u"Stop", 0, 0, false, false, false, true, false, false},
        // A picture has no name.
        {109, R::Picture, u"", 0, 0, false, false, false, false, false, false},
        {110, R::Label, u"Far label", 0, u'f', false, false, false, false, false, false},
        // Named by the label before it, but the label's mnemonic reaches
        // the button in between: no shortcut.
        {112, R::Edit, u"Far label", 110, 0, true, false, false, false, false, false},
    };
    const emulation::ResourceFile none;
    // No dialog procedure is given, so the records come from the template alone.
    emulation::Dialog dialog(Template(EveryKind()), nullptr, nullptr, none);
    for (const Row& want : rows) {
        SCOPED_TRACE("control " + std::to_string(want.id));
        const AccessibleRecord got = nulldriver::Accessible(dialog.ControlById(want.id)->Handle());
        EXPECT_EQ(got.role, want.role);
        EXPECT_EQ(got.name, want.name);
        // The record points to the model's own control, so the label is compared by address; a row
        // with 0 expects null.
        EXPECT_EQ(got.label, want.label ? dialog.ControlById(want.label) : nullptr);
        EXPECT_EQ(got.shortcut, want.shortcut);
        EXPECT_EQ(got.focusable, want.focusable);
        EXPECT_EQ(got.readOnly, want.readOnly);
        EXPECT_EQ(got.multiLine, want.multiLine);
        EXPECT_EQ(got.disabled, want.disabled);
        EXPECT_EQ(got.defaultButton, want.isDefault);
        EXPECT_EQ(got.announced, want.announced);
        // No control here has a description; the message box in the next test has one.
        EXPECT_EQ(got.description, u"");
    }
    // The same call takes a dialog's handle as well as a control's.
    const AccessibleRecord whole = nulldriver::Accessible(dialog.Handle());
    EXPECT_EQ(whole.role, AccessibleRole::Dialog);
    EXPECT_EQ(whole.name, u"Calculator");
    EXPECT_EQ(whole.description, u"");
    // A new title and a label's new text are told again.
    SetWindowTextA(dialog.Handle(), "Other");
    EXPECT_EQ(nulldriver::Accessible(dialog.Handle()).name, u"Other");
    // Edit 104 had no shortcut, because "Answer:" has no mnemonic. The label's new text must
    // change both the name and the shortcut of the edit, though the edit itself was not touched.
    SetWindowTextA(dialog.ControlById(103)->Handle(), "&Result:");
    EXPECT_EQ(nulldriver::Accessible(dialog.ControlById(104)->Handle()).name, u"Result:");
    EXPECT_EQ(nulldriver::Accessible(dialog.ControlById(104)->Handle()).shortcut, u'r');
}

// MessageBoxA does not return until the box is answered. The reading is therefore posted
// beforehand and runs inside the box's modal loop, and the copied records are compared after it
// has closed.
TEST_F(Accessibility, AMessageBoxIsAnAlertDescribedByItsText) {
    AccessibleRecord box, text, sign;
    nulldriver::Post([&] {
        // While the box's loop runs, the active dialog is the box itself.
        emulation::Dialog* shown = emulation::Dialog::Active();
        ASSERT_NE(shown, nullptr);
        box = nulldriver::Accessible(shown->Handle());
        // The box's text is found by its id, 0xFFFF; the picture is looked up by its kind instead.
        text = nulldriver::Accessible(shown->ControlById(0xFFFF)->Handle());
        for (const auto& control : shown->Controls())
            if (control->Kind() == emulation::ItemKind::Picture)
                sign = nulldriver::Accessible(control->Handle());
        // The answer comes last, once the records are copied: it ends the box's loop and lets
        // MessageBoxA return IDOK.
        nulldriver::PressKey(0x0D, false, false, false);  // Enter: OK
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Check your data.", "Tobrel", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(box.role, AccessibleRole::Alert);
    EXPECT_EQ(box.name, u"Tobrel");
    EXPECT_EQ(box.description, u"Check your data.");
    // Compared with null and not followed, since the box has closed by now. The text it stands for
    // is checked through the description.
    ASSERT_NE(box.describedBy, nullptr);
    EXPECT_EQ(text.role, AccessibleRole::Label);
    EXPECT_EQ(text.name, u"Check your data.");
    EXPECT_EQ(sign.role, AccessibleRole::Picture);
    EXPECT_EQ(sign.name, u"");
}

// The program's dialog procedure: sets the answer while the dialog is made.
INT_PTR CALLBACK SetsTheAnswerFirst(HWND dialog, UINT message, WPARAM, LPARAM) {
    // FALSE leaves the other messages to the default handling. TRUE, returned below for
    // WM_INITDIALOG, asks for the default focus, which goes to the first tab stop, edit 102.
    if (message != WM_INITDIALOG) return FALSE;
    SetWindowTextA(GetDlgItem(dialog, 104), "1.00");
    SetWindowTextA(GetDlgItem(dialog, 102), "0");
    return TRUE;
}

// The steps run in one posted task inside RunModal, so each starts from the texts and the focus
// that the one before left.
TEST_F(Accessibility, TheProgramsNewAnswerIsAnnouncedWhileItsDialogIsInUseAndTheFocusIsElsewhere) {
    // One change by the program and what must be announced for it: the label's text, a space and
    // the new value, or nothing at all.
    struct Step {
        const char* what;
        int focus;  // the control focused first, or 0 to leave it
        int id;     // the control set
        const char* text;
        std::vector<std::u16string> announced;
    };
    // The order matters. The second step sets the text the first one left, so nothing has changed
    // and nothing is told. The sixth moves the focus into the answer, where it would stay if the
    // seventh did not move it back to edit 102.
    const std::vector<Step> steps = {
        {"a new answer, the focus in the field", 0, 104, "4.97", {u"Answer: 4.97"}},
        {"the same answer again", 0, 104, "4.97", {}},
        {"an error text is an answer too", 0, 104, "Wrong data!", {u"Answer: Wrong data!"}},
        {"a field the user types in", 0, 102, "-3", {}},
        {"a read-only text of several lines", 0, 106, "a\r\nb", {}},
        {"the answer focused: the reader reads it there", 104, 104, "5.00", {}},
        {"the focus elsewhere again", 102, 104, "6.00", {u"Answer: 6.00"}},
    };
    const emulation::ResourceFile none;
    emulation::Dialog dialog(Template(EveryKind()), nullptr, &SetsTheAnswerFirst, none);
    std::vector<std::u16string> before;
    nulldriver::Post([&] {
        // Taken before the first step, so that anything the dialog procedure's own texts caused is
        // kept apart from the first step's announcement.
        before = nulldriver::TakeAnnouncements();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            // A TRUE last argument tells WM_NEXTDLGCTL that the value before it is the handle of
            // the control to focus, not a direction.
            if (step.focus)
                SendMessageA(dialog.Handle(), win::kWmNextDlgCtl,
                             reinterpret_cast<WPARAM>(GetDlgItem(dialog.Handle(), step.focus)),
                             TRUE);
            SetWindowTextA(GetDlgItem(dialog.Handle(), step.id), step.text);
            // Taking the announcements also empties the list; otherwise the second step, which
            // expects none, would see the first one's.
            EXPECT_EQ(nulldriver::TakeAnnouncements(), step.announced);
        }
        // Ends the modal loop with the result that RunModal returns below.
        dialog.End(IDOK);
    });
    EXPECT_EQ(dialog.RunModal(0), IDOK);
    EXPECT_EQ(before, std::vector<std::u16string>{}) << "set before the dialog was shown";
    // Outside its run nothing is announced.
    SetWindowTextA(GetDlgItem(dialog.Handle(), 104), "7.00");
    // The dialog still exists and takes the text, but it is no longer running, so even its answer
    // line stays silent.
    EXPECT_EQ(nulldriver::TakeAnnouncements(), std::vector<std::u16string>{});
}

}  // namespace
