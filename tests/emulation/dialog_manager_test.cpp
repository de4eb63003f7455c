// The dialog manager's rules over a table of controls that stand in for a
// provider's: tab order, mnemonics, Enter, Escape and the system menu.
#include "providers/emulation/dialog_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "providers/emulation/win32_styles.h"

namespace {

namespace win = emulation::win;
using emulation::DialogAction;
using emulation::ItemKind;
using emulation::Key;
using emulation::KeyStroke;

// Drives the dialog manager's keyboard rules without any window. FakeItem answers each DialogItem
// query from a plain field, so a test changes the fields or the item list and presses the next
// key. Press asks IsDialogKey first and calls DialogKeyAction when the key belongs to the dialog;
// the action that comes back is checked through ExpectFocus, ExpectCommand or its fields. The
// fixture is built anew for each test, so a control disabled in one test is enabled again in the
// next.
struct FakeItem final : emulation::DialogItem {
    // Sets the visible bit in the style, but ItemVisible answers from the separate `visible`
    // field; a test that hides an item clears the field and leaves the style bit set.
    FakeItem(int id, ItemKind kind, DWORD style, std::u16string caption = {})
        : id(id), kind(kind), style(style | win::kWsVisible), caption(std::move(caption)) {}
    int ItemId() const override { return id; }
    DWORD ItemStyle() const override { return style; }
    ItemKind Kind() const override { return kind; }
    bool ItemVisible() const override { return visible; }
    bool ItemEnabled() const override { return enabled; }
    std::u16string_view Caption() const override { return caption; }

    int id;
    ItemKind kind;
    DWORD style;
    std::u16string caption;
    bool visible = true;
    bool enabled = true;
};

constexpr DWORD kTab = win::kWsTabStop;

// A dialog like the program's main window: labels before their edits, a
// read-out, an "About" button, OK as the default button and Cancel.
class Rules : public ::testing::Test {
  protected:
    FakeItem label1{10, ItemKind::StaticText, 0, u"&Attenuation"};
    // This edit starts a group itself, and label1 before it still counts as its label; a group
    // start ends the label search when it lies between the two.
    FakeItem edit1{11, ItemKind::Edit, kTab | win::kWsGroup};
    FakeItem label2{12, ItemKind::StaticText, 0, u"S&WR && more"};
    FakeItem edit2{13, ItemKind::Edit, kTab};
    FakeItem group{14, ItemKind::GroupBox, 0, u"&Result"};
    FakeItem picture{15, ItemKind::Picture, 0};
    FakeItem about{16, ItemKind::PushButton, kTab, u"A&bout"};
    FakeItem ok{IDOK, ItemKind::PushButton, kTab | win::kBsDefPushButton, u"OK"};
    FakeItem cancel{IDCANCEL, ItemKind::PushButton, kTab, u"Cancel"};
    // The order here is the dialog's order for Tab, mnemonics and labels. OK is at index 7 and
    // Cancel is last, which the tests that erase a button rely on.
    std::vector<emulation::DialogItem*> items{&label1,  &edit1, &label2, &edit2, &group,
                                              &picture, &about, &ok,     &cancel};

    static KeyStroke Stroke(Key key, bool shift = false, bool alt = false, char16_t ch = 0) {
        KeyStroke k;
        k.key = key;
        k.shift = shift;
        k.alt = alt;
        k.character = ch;
        return k;
    }
    static KeyStroke Char(char16_t ch, bool alt = false) {
        return Stroke(Key::Character, false, alt, ch);
    }
    // What the key does with the focus on `focused`; the type Nothing with
    // id -1 when the key is not the dialog's.
    DialogAction Press(emulation::DialogItem* focused, const KeyStroke& key,
                       bool systemMenu = true) {
        // The id tells two kinds of Nothing apart: -1 for a key left to the control, 0 for a key
        // the dialog takes without acting on it.
        if (!emulation::IsDialogKey(items, focused, key, systemMenu))
            return {DialogAction::Type::Nothing, nullptr, -1};
        return emulation::DialogKeyAction(items, focused, key);
    }
    static void ExpectFocus(const DialogAction& a, const emulation::DialogItem* where) {
        EXPECT_EQ(a.type, DialogAction::Type::Focus);
        EXPECT_EQ(a.item, where);
    }
    static void ExpectCommand(const DialogAction& a, int id, const emulation::DialogItem* from) {
        EXPECT_EQ(a.type, DialogAction::Type::Command);
        EXPECT_EQ(a.id, id);
        EXPECT_EQ(a.item, from);
    }
};

TEST_F(Rules, TabWalksTheTabStopsThatCanTakeTheFocusAndWraps) {
    about.enabled = false;
    edit2.visible = false;
    // With edit2 hidden and "About" disabled the stops left are edit1, OK and Cancel. No focus
    // starts at the first, Cancel wraps to edit1, and label2, no tab stop itself, still marks the
    // place from which the walk goes on to OK.
    const std::vector<std::pair<emulation::DialogItem*, emulation::DialogItem*>> forward = {
        {nullptr, &edit1}, {&edit1, &ok}, {&ok, &cancel}, {&cancel, &edit1}, {&label2, &ok}};
    for (const auto& [from, to] : forward) {
        SCOPED_TRACE(from ? from->ItemId() : 0);
        const DialogAction a = Press(from, Stroke(Key::Tab));
        ExpectFocus(a, to);
        EXPECT_EQ(a.reason, DialogAction::Reason::Tab);
    }
    const DialogAction back = Press(&edit1, Stroke(Key::Tab, true));
    ExpectFocus(back, &cancel);
    EXPECT_EQ(back.reason, DialogAction::Reason::Backtab);
    // Backwards with no focus starts from the end of the list.
    EXPECT_EQ(emulation::NextTabStop(items, nullptr, false), &cancel);
}

TEST_F(Rules, NoTabStopLeftMeansNothingToDo) {
    // These five are the fixture's only tab stops, so the search has to end after a full round
    // instead of looping.
    for (FakeItem* f : {&edit1, &edit2, &about, &ok, &cancel}) f->enabled = false;
    EXPECT_EQ(Press(&label1, Stroke(Key::Tab)).type, DialogAction::Type::Nothing);
    EXPECT_EQ(Press(&label1, Stroke(Key::Tab)).id, 0) << "still the dialog's key";
}

TEST_F(Rules, MnemonicsFocusTheTabStopAfterALabelAndClickAButton) {
    // The match is label1, which can't take the focus, so the focus goes to the next tab stop
    // after it.
    ExpectFocus(Press(&ok, Char(u'a')), &edit1);
    // Upper and lower case alike; a group box's with Alt, from an edit.
    ExpectFocus(Press(&ok, Char(u'W')), &edit2);
    // The group box passes its mnemonic on as a label does: the picture after it is no tab stop,
    // so "About" gets the focus.
    ExpectFocus(Press(&edit1, Char(u'r', true)), &about);
    ExpectCommand(Press(&edit1, Char(u'b', true)), 16, &about);
    EXPECT_EQ(Press(&edit1, Char(u'b')).id, -1) << "an edit takes plain characters";
    EXPECT_EQ(Press(&ok, Char(u'&')).id, -1) << "\"&&\" is a literal ampersand";
    EXPECT_EQ(Press(&ok, Char(u'q')).id, -1) << "no such mnemonic";
    const DialogAction unknown = Press(&edit1, Char(u'q', true));
    EXPECT_EQ(unknown.type, DialogAction::Type::Nothing);
    EXPECT_EQ(unknown.id, 0) << "an unknown Alt+key is the dialog's and goes nowhere else";
    about.enabled = false;
    // A disabled button's mnemonic still matches, so the key is used up (id 0), unlike a hidden
    // label's below, which is not found at all (id -1).
    const DialogAction disabled = Press(&ok, Char(u'b'));
    EXPECT_EQ(disabled.type, DialogAction::Type::Nothing);
    EXPECT_EQ(disabled.id, 0);
    label1.visible = false;
    EXPECT_EQ(Press(&ok, Char(u'a')).id, -1) << "a hidden label has no mnemonic";
    label2.style |= win::kSsNoPrefix;
    EXPECT_EQ(Press(&ok, Char(u'w')).id, -1) << "SS_NOPREFIX";
}

TEST_F(Rules, TheMnemonicSearchStartsAfterTheFocusAndWraps) {
    // Shares the letter A with label1. From OK the search meets this button before it wraps; from
    // the button itself it wraps to label1 and so to edit1.
    FakeItem second{20, ItemKind::PushButton, kTab, u"&Again"};
    items.push_back(&second);
    ExpectCommand(Press(&ok, Char(u'a')), 20, &second);
    ExpectFocus(Press(&second, Char(u'a')), &edit1);
}

TEST_F(Rules, EnterGivesTheFocusedButtonOrTheDefaultCommand) {
    ExpectCommand(Press(&edit1, Stroke(Key::Return)), IDOK, &ok);
    // A focused push button takes Enter ahead of the default button.
    ExpectCommand(Press(&about, Stroke(Key::Return)), 16, &about);
    ExpectCommand(Press(nullptr, Stroke(Key::Return, true)), IDOK, &ok);
    // Without a default button: IDOK, from the OK button if there is one.
    ok.style &= ~win::kBsDefPushButton;
    about.style |= win::kBsDefPushButton;
    ExpectCommand(Press(&edit1, Stroke(Key::Return)), 16, &about);
    about.style &= ~win::kBsDefPushButton;
    ExpectCommand(Press(&edit1, Stroke(Key::Return)), IDOK, &ok);
    ok.enabled = false;
    // A disabled OK button blocks the command; with the button gone, below, IDOK still comes, with
    // no item as its source.
    EXPECT_EQ(Press(&edit1, Stroke(Key::Return)).type, DialogAction::Type::Nothing);
    items.erase(items.begin() + 7);  // no OK button at all
    ExpectCommand(Press(&edit1, Stroke(Key::Return)), IDOK, nullptr);
}

TEST_F(Rules, AMultiLineEditThatWantsReturnKeepsIt) {
    edit2.style |= win::kEsMultiLine;
    // Being multi-line is not enough to keep Enter; the edit needs the want-return style as well.
    ExpectCommand(Press(&edit2, Stroke(Key::Return)), IDOK, &ok);
    edit2.style |= win::kEsWantReturn;
    EXPECT_EQ(Press(&edit2, Stroke(Key::Return)).id, -1);
    ExpectCommand(Press(&edit1, Stroke(Key::Return)), IDOK, &ok);
}

TEST_F(Rules, EscapeAndCloseGiveCancelUnlessItsButtonIsDisabled) {
    ExpectCommand(Press(&edit1, Stroke(Key::Escape)), IDCANCEL, &cancel);
    EXPECT_EQ(Press(&edit1, Stroke(Key::Escape, true)).id, -1) << "Shift+Escape is the control's";
    ExpectCommand(emulation::CancelCommand(items), IDCANCEL, &cancel);
    cancel.enabled = false;
    EXPECT_EQ(Press(&edit1, Stroke(Key::Escape)).type, DialogAction::Type::Nothing);
    EXPECT_EQ(emulation::CancelCommand(items).type, DialogAction::Type::Nothing);
    items.pop_back();  // no Cancel button: the command still comes
    ExpectCommand(emulation::CancelCommand(items), IDCANCEL, nullptr);
}

TEST_F(Rules, AltSpaceOpensTheSystemMenuOfADialogThatHasOne) {
    EXPECT_EQ(Press(&edit1, Stroke(Key::Space, false, true)).type, DialogAction::Type::SystemMenu);
    EXPECT_EQ(Press(&edit1, Stroke(Key::Space, false, true), false).id, -1);
    EXPECT_EQ(Press(&about, Stroke(Key::Space)).id, -1) << "Space alone presses the button";
    // Stroke has no parameter for Ctrl, so the flag is set by hand.
    KeyStroke ctrlTab = Stroke(Key::Tab);
    ctrlTab.control = true;
    EXPECT_EQ(Press(&edit1, ctrlTab).id, -1);
}

TEST_F(Rules, AnEditsLabelIsTheStaticTextBeforeItWithinItsGroup) {
    EXPECT_EQ(emulation::LabelBefore(items, edit1), &label1);
    EXPECT_EQ(emulation::LabelBefore(items, edit2), &label2);
    FakeItem grouped{30, ItemKind::PushButton, kTab | win::kWsGroup, u"X"};
    FakeItem edit3{31, ItemKind::Edit, kTab};
    items.push_back(&grouped);
    items.push_back(&edit3);
    // Going back from edit3, the nearest static text is label2, but `grouped` comes first and
    // starts a new group.
    EXPECT_EQ(emulation::LabelBefore(items, edit3), nullptr) << "a group start ends the search";
    // The doubled ampersand is skipped as a pair, so the letter after the single one counts; an
    // ampersand with nothing after it gives 0.
    EXPECT_EQ(emulation::MnemonicOf(u"a&&b&c"), u'c');
    EXPECT_EQ(emulation::MnemonicOf(u"trailing&"), 0);
}

}  // namespace
