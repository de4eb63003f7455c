// The window model on the null driver: what it decides without a toolkit,
// here the names assistive technology gives the controls.
#include "providers/emulation/window_model.h"

#include <gtest/gtest.h>

#include <string>

#include "providers/emulation/embedded_res.h"
#include "providers/emulation/win32_styles.h"
#include "providers/null/null_driver.h"

namespace {

namespace win = emulation::win;
using emulation::DialogItemTemplate;
using emulation::ResourceId;

constexpr DWORD kChild = win::kWsVisible;

// Positions and sizes are in dialog units, not pixels. The text goes in as a name with ordinal 0,
// so it is taken as a string and not as a resource number.
DialogItemTemplate Item(std::uint16_t atom, std::uint32_t id, DWORD style, std::int16_t x,
                        std::int16_t y, std::int16_t cx, std::int16_t cy,
                        std::u16string text = {}) {
    DialogItemTemplate item;
    item.style = style | kChild;
    item.x = x, item.y = y, item.cx = cx, item.cy = cy;
    item.id = id;
    item.windowClass = ResourceId::Ordinal(atom);
    item.text = ResourceId{0, std::move(text)};
    return item;
}

// Labels share the id 0xFFFF, so a test that looks one up with ControlById must first give it an
// id of its own.
DialogItemTemplate Label(std::int16_t x, std::int16_t y, std::int16_t cx, std::u16string text) {
    return Item(emulation::atom::kStatic, 0xFFFF, win::kWsGroup, x, y, cx, 8, std::move(text));
}

// The field is 12 units high, which is also the furthest a label above it may be in the cases
// below.
DialogItemTemplate Edit(std::uint32_t id, std::int16_t x, std::int16_t y) {
    return Item(emulation::atom::kEdit, id, win::kWsTabStop | win::kWsBorder, x, y, 40, 12);
}

struct Case {
    const char* what;
    std::vector<DialogItemTemplate> items;
    std::u16string name;  // the edit's (id 100) name
};

class Naming : public ::testing::Test {
  protected:
    // Runs once per suite, before its first dialog, so the tests of a suite share the one
    // installed driver and what it holds, such as the screen and the clipboard.
    static void SetUpTestSuite() { nulldriver::Install(emulation::EmbeddedResources()); }
};

// At 6 x 13 base units, 4 horizontal units are 6 pixels: x = 40 is 60.
TEST_F(Naming, AnEditIsNamedByTheLabelBeforeItOrElseTheOneJustAboveIt) {
    // Labels are 8 units high. "near" ends at 26, 4 above the field at 30, while "far" ends at 20,
    // 10 above; "too far" ends at 18, 22 above a field at 40. Sideways, x = 39 is 58.5 pixels,
    // rounded to 59, one pixel inside a label that ends at 60.
    const Case cases[] = {
        {"the label before it, without its mnemonic",
         {Label(0, 0, 40, u"Cable &Attenuation"), Edit(100, 44, 0)},
         u"Cable Attenuation"},
        {"\"&&\" shows one \"&\"", {Label(0, 0, 40, u"R&&D"), Edit(100, 44, 0)}, u"R&D"},
        {"a field after its label in template order takes the label just above it",
         {Edit(100, 0, 20), Label(0, 10, 40, u"WARNINGS:")},
         u"WARNINGS:"},
        {"the nearer of two labels above",
         {Edit(100, 0, 30), Label(0, 12, 40, u"far"), Label(0, 18, 40, u"near")},
         u"near"},
        {"a label whose right edge meets the field's left edge is beside it, not above",
         {Edit(100, 40, 20), Label(0, 10, 40, u"beside")},
         u""},
        {"one pixel of overlap sideways is above",
         {Edit(100, 39, 20), Label(0, 10, 40, u"above")},
         u"above"},
        {"a label further up than the field is high names nothing",
         {Edit(100, 0, 40), Label(0, 10, 40, u"too far")},
         u""},
        {"a label before it with no text gives way to the one above",
         {Label(0, 0, 40, u"above"), Label(0, 30, 40, u""), Edit(100, 0, 12)},
         u"above"},
        {"a tab stop that starts a group ends the search backwards",
         {Label(0, 0, 40, u"other"),
          Item(emulation::atom::kButton, 5, win::kWsTabStop | win::kWsGroup, 0, 50, 40, 14, u"OK"),
          Edit(100, 0, 100)},
         u""},
    };
    for (const Case& c : cases) {
        emulation::DialogTemplate tpl;
        tpl.style = win::kWsCaption | win::kWsSysMenu;
        tpl.cx = 200, tpl.cy = 150;
        tpl.items = c.items;
        // Never loaded, so these dialogs get no resources beyond their template.
        const emulation::ResourceFile none;
        emulation::Dialog dialog(tpl, nullptr, nullptr, none);
        HWND label = nullptr;
        const std::u16string name =
            nulldriver::AccessibleName(dialog.ControlById(100)->Handle(), &label);
        EXPECT_EQ(name, c.name) << c.what;
        // A label must be reported exactly when there is a name: an unnamed edit may not point at
        // a label that was looked at and passed over.
        EXPECT_EQ(label != nullptr, !c.name.empty()) << c.what << ": the label relation";
    }
}

TEST_F(Naming, ALabelIsNamedByItsTextAndRenamesTheEditWhenSet) {
    emulation::DialogTemplate tpl;
    tpl.cx = 200, tpl.cy = 150;
    tpl.items = {Label(0, 0, 40, u"&Old"), Edit(100, 44, 0)};
    // The shared 0xFFFF would not single this label out for ControlById.
    tpl.items[0].id = 7;
    const emulation::ResourceFile none;
    emulation::Dialog dialog(tpl, nullptr, nullptr, none);
    EXPECT_EQ(nulldriver::AccessibleName(dialog.ControlById(7)->Handle()), u"Old");
    // Only the label is touched, yet the edit's name has to change too, so that name cannot be
    // fixed when the dialog is created.
    SetWindowTextA(dialog.ControlById(7)->Handle(), "&New");
    EXPECT_EQ(nulldriver::AccessibleName(dialog.ControlById(7)->Handle()), u"New");
    EXPECT_EQ(nulldriver::AccessibleName(dialog.ControlById(100)->Handle()), u"New");
}

// The About box's notice is drawn in the lines Tobrel.EXE's edit control
// shows under Wine, and only drawn so: the text, its length and a copy of a
// selection are those of the unbroken text.
TEST_F(Naming, TheNoticeBreaksAsTheRealEditControlAndItsTextStaysWhole) {
    const std::string wine = TOBREL_NOTICE_LINES;  // tests/win/dialog_lines.txt's, "|" between
    ASSERT_FALSE(wine.empty());
    // Taking out the bars joins the lines with nothing between them. A hyphen or space at a break
    // is thus part of the text and stays at the end of its line.
    std::string notice;
    for (char c : wine)
        if (c != '|') notice += c;

    emulation::ResourceFile resources;
    ASSERT_TRUE(resources.Load(emulation::EmbeddedResources()));
    const auto tpl = emulation::FindDialogTemplate(resources, ResourceId::Ordinal(100));
    ASSERT_TRUE(tpl);
    emulation::Dialog dialog(*tpl, nullptr, nullptr, resources);
    emulation::Control* edit = dialog.ControlById(1005);
    ASSERT_TRUE(edit);
    SetWindowTextA(edit->Handle(), notice.c_str());

    std::string drawn;
    const std::u16string& shown = edit->ShownText();
    // Start and length index the shown text, so both are read from the same control with no change
    // of text in between. The bar goes between lines, giving the same form as the expected string.
    for (const emulation::TextLine& line : edit->TextLines()) {
        if (!drawn.empty()) drawn += '|';
        for (std::size_t i = line.start; i < line.start + line.length; ++i)
            drawn += static_cast<char>(shown[i]);
    }
    EXPECT_EQ(drawn, wine);

    // Must hold the whole notice and its closing zero, or the returned length would fall short of
    // the notice's size.
    char back[1024] = {};
    EXPECT_EQ(GetWindowTextA(edit->Handle(), back, sizeof back), static_cast<int>(notice.size()));
    EXPECT_EQ(back, notice);
    // A selection across the first break ("non-|commercial") copies no break.
    SendMessageA(edit->Handle(), EM_SETSEL, 40, 60);
    // Characters 40 to 59 are copied, twenty in all, which is the length of the expected text.
    SendMessageA(edit->Handle(), WM_COPY, 0, 0);
    EXPECT_EQ(nulldriver::ClipboardText(), std::u16string(u" non-commercial use "));
}

// The driver reports a new screen: the centred main window is centred
// again, the box centred over it follows, and a window the user moved is
// only kept inside.
class ScreenChange : public Naming {};

TEST_F(ScreenChange, CentredWindowsAreCentredAgainAndTheOthersKeptInside) {
    emulation::DialogTemplate tpl;
    tpl.cx = 214, tpl.cy = 149;  // the main window's size
    const emulation::ResourceFile none;
    emulation::Dialog main(tpl, nullptr, nullptr, none);
    tpl.cx = 100, tpl.cy = 50;
    emulation::Dialog box(tpl, &main, nullptr, none);
    emulation::Dialog moved(tpl, nullptr, nullptr, none);
    // Has to be the same rectangle that `centre` works with below, or the windows would not start
    // out centred.
    nulldriver::ChangeScreen({0, 0, 390, 844});
    auto frame = [](emulation::Dialog& d) {
        RECT r{};
        GetWindowRect(d.Handle(), &r);
        return r;
    };
    // Places the window as the code under test would for its present size. A null `over` centres
    // it on the screen, otherwise on that frame.
    auto centre = [&](emulation::Dialog& d, const RECT* over) {
        const RECT r = frame(d);
        const emulation::Point p = emulation::CenteredPosition(r.right - r.left, r.bottom - r.top,
                                                               over, RECT{0, 0, 390, 844});
        // The flags make the call ignore the zero size and the null window to insert after, so
        // only the position changes.
        SetWindowPos(d.Handle(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    };
    // The main window goes first, since the box is placed over the frame it ends up with.
    centre(main, nullptr);
    const RECT mainBefore = frame(main);
    centre(box, &mainBefore);
    SetWindowPos(moved.Handle(), nullptr, 200, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const LONG w = mainBefore.right - mainBefore.left, h = mainBefore.bottom - mainBefore.top;
    // The start must really be centred; without that, the checks after the change would say
    // nothing about centring again.
    ASSERT_EQ(mainBefore.left, (390 - w) / 2);
    ASSERT_EQ(mainBefore.top, (844 - h) / 2);

    // The screen is turned on its side: x = 200 still fits in the new width, but y = 700 lies
    // below the new height of 390.
    nulldriver::ChangeScreen({0, 0, 844, 390});
    // Taken before the next change of screen, which may move the windows once more.
    const RECT m = frame(main), b = frame(box), o = frame(moved);
    nulldriver::ChangeScreen({0, 0, 1024, 768});
    EXPECT_EQ(m.left, (844 - w) / 2);
    EXPECT_EQ(m.top, (390 - h) / 2);
    EXPECT_EQ(b.left, m.left + (w - (b.right - b.left)) / 2);
    EXPECT_EQ(b.top, m.top + (h - (b.bottom - b.top)) / 2);
    // The moved window keeps its x and is pulled up just until its bottom edge meets the screen's,
    // not centred.
    EXPECT_EQ(o.left, 200);
    EXPECT_EQ(o.bottom, 390);
}

}  // namespace

namespace {

// A label's lines as drawn: what passes its edge in the dialog font is not.
TEST_F(Naming, ALeftAlignedLabelIsDrawnNoFurtherThanItsEdge) {
    // A width of 40 units is 60 pixels and 60 units is 90. At 40 only the colon of "WARNINGS:" is
    // lost when aligned left: a character goes as a whole, and nothing is moved to a second line.
    const struct {
        std::u16string text;
        DWORD type;
        std::int16_t cx;
        std::vector<std::u16string> drawn;
    } cases[] = {
        {u"WARNINGS:", win::kSsLeft, 40, {u"WARNINGS"}},  // the About box's
        {u"WARNINGS:", win::kSsLeft, 60, {u"WARNINGS:"}},
        {u"WARNINGS:", win::kSsCenter, 40, {u"WARNINGS:"}},  // not from the left: whole
        {u"Cable &Attenuation (actual value in dB):",
         win::kSsLeft,
         63,
         {u"Cable &Attenuation ", u"(actual value in dB):"}},  // lines that fit: whole
    };
    for (const auto& c : cases) {
        emulation::DialogTemplate tpl;
        tpl.cx = 200, tpl.cy = 150;
        tpl.items = {Label(0, 0, c.cx, c.text)};
        tpl.items[0].style |= c.type;
        tpl.items[0].id = 7;
        const emulation::ResourceFile none;
        emulation::Dialog dialog(tpl, nullptr, nullptr, none);
        const emulation::Control& label = *dialog.ControlById(7);
        std::vector<std::u16string> drawn;
        // The lines index the text with its "&" still in it, which is why the expected string
        // keeps the mnemonic.
        for (const emulation::TextLine& line : label.DrawnLines())
            drawn.push_back(c.text.substr(line.start, line.length));
        EXPECT_EQ(drawn, c.drawn) << std::string(c.text.begin(), c.text.end()) << " at " << c.cx;
    }
}

}  // namespace

namespace {

// Text beyond 63 characters is cut to fit the buffer. The count leaves out the closing zero, and a
// count of zero or less gives an empty string without reading the buffer.
std::string TextOf(HWND window) {
    char buffer[64];
    const int n = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// A paste as the driver reports it: the clipboard's text, whole. A single-line
// edit keeps its first line; a multi-line one every line, CR LF for the
// program; undo takes either back.
TEST_F(Naming, APasteKeepsWhatTheEditCanHold) {
    // In a single-line edit CR LF ends the first line, so "-5" is dropped, but a lone CR is no
    // line break and stays in the text. In the multi-line edit the bare LF before "three" becomes
    // CR LF.
    const struct {
        DWORD style;
        std::u16string pasted;
        std::string kept;
    } cases[] = {
        {0, u"-1\r\n-5", "-1"},
        {0, u"-2\r-4", "-2\r-4"},
        {win::kEsMultiLine, u"one\r\ntwo\nthree", "one\r\ntwo\r\nthree"},
    };
    for (const auto& c : cases) {
        emulation::DialogTemplate tpl;
        tpl.cx = 200, tpl.cy = 150;
        tpl.items = {Edit(100, 0, 0)};
        tpl.items[0].style |= c.style;
        const emulation::ResourceFile none;
        emulation::Dialog dialog(tpl, nullptr, nullptr, none);
        emulation::Control& edit = *dialog.ControlById(100);
        SetWindowTextA(edit.Handle(), "5");
        // 0 to -1 selects everything, so the paste replaces "5" instead of being added to it.
        SendMessageA(edit.Handle(), EM_SETSEL, 0, -1);
        edit.OnPaste(c.pasted);
        EXPECT_EQ(TextOf(edit.Handle()), c.kept) << c.kept;
        // One undo must both remove the paste and bring back the selection it replaced.
        edit.OnUndo();
        EXPECT_EQ(TextOf(edit.Handle()), "5") << c.kept << ", undone";
    }
}

}  // namespace

namespace {

// The edit's menu: which entries are greyed for what the edit holds, and
// what its commands do.
TEST_F(Naming, TheEditMenuGreysWhatCannotBeDoneAndDoesTheRest) {
    // Gives one sign per entry in menu order, "+" for enabled and "-" for greyed. Separators are
    // skipped so that a sign's place tells which entry it is.
    const auto enabled = [](const emulation::Control& edit) {
        std::string out;
        for (const emulation::MenuItem& item : edit.EditMenu())
            if (!(item.flags & MF_SEPARATOR))
                out += (item.flags & emulation::kMenuGrayed) ? '-' : '+';
        return out;  // Undo, Cut, Copy, Paste, Delete, Select All
    };
    // An empty edit offers only Paste, and a bare caret adds Select All. With a selection, all but
    // Undo work; read-only leaves Copy and Select All, and a password field refuses Cut and Copy
    // but still allows Delete.
    const struct {
        DWORD style;
        const char* text;
        WPARAM from;
        LPARAM to;
        const char* entries;
    } cases[] = {
        {0, "", 0, 0, "---+--"},
        {0, "-3", 1, 1, "---+-+"},
        {0, "-3", 0, 2, "-+++++"},
        {win::kEsReadOnly, "-3", 0, 2, "--+--+"},
        {win::kEsPassword, "-3", 0, 2, "---+++"},
    };
    for (const auto& c : cases) {
        emulation::DialogTemplate tpl;
        tpl.cx = 200, tpl.cy = 150;
        tpl.items = {Edit(100, 0, 0)};
        tpl.items[0].style |= c.style;
        const emulation::ResourceFile none;
        emulation::Dialog dialog(tpl, nullptr, nullptr, none);
        emulation::Control& edit = *dialog.ControlById(100);
        // Text set by the program leaves nothing to undo, so each expected row starts with "-".
        SetWindowTextA(edit.Handle(), c.text);
        SendMessageA(edit.Handle(), EM_SETSEL, c.from, c.to);
        EXPECT_EQ(enabled(edit), c.entries) << c.text << " " << c.from << ".." << c.to;
    }

    emulation::DialogTemplate tpl;
    tpl.cx = 200, tpl.cy = 150;
    tpl.items = {Edit(100, 0, 0)};
    const emulation::ResourceFile none;
    emulation::Dialog dialog(tpl, nullptr, nullptr, none);
    emulation::Control& edit = *dialog.ControlById(100);
    SetWindowTextA(edit.Handle(), "-3.5");
    // From 1 to 3 in "-3.5" is "3.", so the cut leaves "-5".
    SendMessageA(edit.Handle(), EM_SETSEL, 1, 3);
    edit.OnEditMenu(emulation::kEditMenuCut);
    EXPECT_EQ(TextOf(edit.Handle()), "-5");
    EXPECT_EQ(nulldriver::ClipboardText(), u"3.");
    edit.OnEditMenu(emulation::kEditMenuUndo);
    EXPECT_EQ(TextOf(edit.Handle()), "-3.5");
    // Delete removes just the selection, so everything has to be selected first for the edit to
    // end up empty.
    edit.OnEditMenu(emulation::kEditMenuSelectAll);
    edit.OnEditMenu(emulation::kEditMenuDelete);
    EXPECT_EQ(TextOf(edit.Handle()), "");
}

}  // namespace
