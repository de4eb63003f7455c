// The contract's checks of the focus: the default push button following
// it, the selection an edit gets as it comes in, the arrow keys at the
// edges of a group and the About box's keys. The expected values are what
// the real USER32 does under Wine.
#include <string>
#include <tuple>
#include <vector>

#include "res/resource.h"
#include "tests/contract/contract.h"
#include "tests/contract/dialog_steps.h"

#ifndef DM_GETDEFID
// DM_GETDEFID and DM_SETDEFID are WM_USER + 0 and WM_USER + 1, defined here for headers that lack
// them.
#define DM_GETDEFID 0x0400
#endif
#ifndef DM_SETDEFID
#define DM_SETDEFID 0x0401
#endif

namespace contract {
namespace {

// Sums of the DLGC_ flags a control answers WM_GETDLGCODE with: DLGC_BUTTON (0x2000) with
// DLGC_DEFPUSHBUTTON (0x10) or DLGC_UNDEFPUSHBUTTON (0x20), and DLGC_STATIC (0x0100). The checks
// compare the whole value, so an extra flag fails them too.
constexpr LRESULT kDefault = 0x2010, kNotDefault = 0x2020, kStatic = 0x0100;
// DM_GETDEFID answers with DC_HASDEFID (0x534B) in the high word and the button's ID in the low
// one; with IDOK, which is 1, that makes 0x534B0001.
constexpr LRESULT kHasDefId = 0x534B0000;

// Gives the ID and the lParam of the WM_COMMANDs logged so far, in order. The notification code in
// wParam's high word is dropped, so a control's other notifications count as commands too. A check
// that counts commands therefore clears the log just before the key it is about.
std::vector<std::pair<WORD, LPARAM>> CommandsWithSender(const Session& s) {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const Message& m : s.Log())
        if (m.message == WM_COMMAND) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
}

// Fits the About box alone, whose two push buttons are OK and Copy.
void ExpectCodes(const Session& s, LRESULT ok, LRESULT copy, const std::string& when) {
    ExpectEq(DialogCodeOf(s.Item(IDOK)), ok, when + ": OK's dialog code");
    ExpectEq(DialogCodeOf(s.Item(IDC_COPY)), copy, when + ": Copy's dialog code");
}

void ExpectFocusOn(const Session& s, int id, const std::string& when) {
    if (target::Focus() != s.Item(id))
        Fail(when + ": the focus is on \"" + Spelled(TextOf(target::Focus())) + "\", not on " +
             std::to_string(id));
}

// The focus on a static control, whose text starts with `text`.
void ExpectFocusOnStatic(const std::string& text, const std::string& when) {
    const HWND focus = target::Focus();
    // The checks below ask the focused window for its code and text, so they need one.
    if (focus == nullptr) {
        Fail(when + ": nothing has the focus");
        return;
    }
    ExpectEq(DialogCodeOf(focus), kStatic, when + ": the focused control's dialog code");
    const std::string got = TextOf(focus);
    // Compares just the beginning, so a long label can be named by its first words. An empty
    // `text` fits every static, and a label shorter than `text` counts as different.
    if (got.compare(0, text.size(), text) != 0)
        Fail(when + ": the focus is on \"" + got + "\", want \"" + text + "...\"");
}

// Two things are kept apart here: the button that looks default, read from the dialog codes, and
// the default ID the dialog remembers, read by DM_GETDEFID. Moving the focus changes the first and
// leaves the second alone; DM_SETDEFID changes both.
CONTRACT_CHECK(DefaultButton,
               "the default push button follows the focus; DM_GETDEFID, DM_SETDEFID") {
    Session about(IDD_ABOUT);
    about
        .Then([&] {
            ExpectFocusOn(about, IDOK, "at the start");
            ExpectCodes(about, kDefault, kNotDefault, "at the start");
            ExpectEq(SendMessageA(about.Dialog(), DM_GETDEFID, 0, 0), kHasDefId | IDOK,
                     "DM_GETDEFID at the start");
            MoveFocus(about.Dialog(), about.Item(IDC_COPY));
            ExpectCodes(about, kNotDefault, kDefault, "focus on Copy");
            // Copy looks default now, yet the dialog still remembers OK. That memory is what lets
            // OK take the look back once the focus leaves the push buttons.
            ExpectEq(SendMessageA(about.Dialog(), DM_GETDEFID, 0, 0), kHasDefId | IDOK,
                     "DM_GETDEFID with the focus on Copy");
            about.ClearLog();
        })
        .Key(kVkReturn)
        .Then([&] {
            ExpectEq(CommandsWithSender(about).size(), std::size_t{1}, "Enter on Copy: commands");
            // A failed count does not end the step, so the first command is read only if there is
            // one.
            if (!CommandsWithSender(about).empty())
                ExpectEq(CommandsWithSender(about)[0].first, WORD{IDC_COPY}, "Enter on Copy");
            MoveFocus(about.Dialog(), about.Item(IDC_ADDRESS));
            ExpectCodes(about, kDefault, kNotDefault, "focus on the address");
            // The focus stays in the address, which is no push button. Enter there must therefore
            // go by the remembered ID, and the next step expects Copy's command instead of OK's.
            SendMessageA(about.Dialog(), DM_SETDEFID, IDC_COPY, 0);
            ExpectCodes(about, kNotDefault, kDefault, "DM_SETDEFID(Copy)");
            ExpectEq(SendMessageA(about.Dialog(), DM_GETDEFID, 0, 0), kHasDefId | IDC_COPY,
                     "DM_GETDEFID after DM_SETDEFID(Copy)");
            about.ClearLog();
        })
        .Key(kVkReturn)
        .Then([&] {
            ExpectEq(CommandsWithSender(about).size(), std::size_t{1}, "Enter after DM_SETDEFID");
            if (!CommandsWithSender(about).empty())
                ExpectEq(CommandsWithSender(about)[0].first, WORD{IDC_COPY},
                         "Enter in the address after DM_SETDEFID(Copy)");
            // OK gets the default look for having the focus, although the remembered ID is still
            // Copy.
            MoveFocus(about.Dialog(), about.Item(IDOK));
            ExpectCodes(about, kDefault, kNotDefault, "focus on OK after DM_SETDEFID(Copy)");
        });
    about.Run();
    Session main(IDD_MAIN);
    main.Then([&] {
        ExpectEq(SendMessageA(main.Dialog(), DM_GETDEFID, 0, 0), kHasDefId | IDOK,
                 "the main window's DM_GETDEFID");
        MoveFocus(main.Dialog(), main.Item(IDC_ABOUT));
        ExpectEq(DialogCodeOf(main.Item(IDC_ABOUT)), kDefault, "focus on About: About");
        ExpectEq(DialogCodeOf(main.Item(IDCANCEL)), kNotDefault, "focus on About: Exit");
        MoveFocus(main.Dialog(), main.Item(IDCANCEL));
        ExpectEq(DialogCodeOf(main.Item(IDC_ABOUT)), kNotDefault, "focus on Exit: About");
        ExpectEq(DialogCodeOf(main.Item(IDCANCEL)), kDefault, "focus on Exit: Exit");
        MoveFocus(main.Dialog(), main.Item(IDC_ATTENUATION));
        // With the focus on an edit, Exit loses the default look and no other button is expected
        // to gain it; FocusWalk checks About in the same state. In the About box, by contrast, OK
        // takes the look back.
        ExpectEq(DialogCodeOf(main.Item(IDCANCEL)), kNotDefault, "focus on an edit: Exit");
    });
    main.Run();
}

CONTRACT_CHECK(AboutKeys, "the About box: its tab order, Enter on Copy, Escape") {
    Session about(IDD_ABOUT);
    about.Then([&] { ExpectFocusOn(about, IDOK, "at the start"); })
        .Key(kVkTab)
        .Then([&] { ExpectFocusOn(about, IDC_NOTICE, "Tab from OK"); })
        .Key(kVkTab)
        .Then([&] {
            ExpectFocusOn(about, IDC_ADDRESS, "Tab from the notice");
            ExpectCodes(about, kDefault, kNotDefault, "Tab from the notice");
        })
        .Key(kVkTab)
        .Then([&] {
            ExpectFocusOn(about, IDC_COPY, "Tab from the address");
            ExpectCodes(about, kNotDefault, kDefault, "Tab from the address");
        })
        .Key(kVkTab)
        .Then([&] {
            ExpectFocusOn(about, IDOK, "Tab from Copy");
            ExpectCodes(about, kDefault, kNotDefault, "Tab from Copy");
            // Tab has just gone full circle to OK, so the focus is put back on Copy: Enter has to
            // send Copy's command here, not that of the default ID. The log is cleared after the
            // move, to leave nothing but what Enter causes.
            MoveFocus(about.Dialog(), about.Item(IDC_COPY));
            about.ClearLog();
        })
        .Key(kVkReturn)
        .Then([&] {
            const auto got = CommandsWithSender(about);
            ExpectEq(got.size(), std::size_t{1}, "Enter on Copy: commands");
            if (!got.empty()) ExpectEq(got[0].first, WORD{IDC_COPY}, "Enter on Copy");
            // Without this, Enter's command would be counted again with Escape's.
            about.ClearLog();
        })
        .Key(kVkEscape)
        .Then([&] {
            const auto got = CommandsWithSender(about);
            ExpectEq(got.size(), std::size_t{1}, "Escape: commands");
            if (!got.empty()) {
                ExpectEq(got[0].first, WORD{IDCANCEL}, "Escape");
                ExpectEq(got[0].second, LPARAM{0}, "Escape's command comes from no control");
            }
        });
    about.Run();
}

CONTRACT_CHECK(FocusSelects, "Shift+Tab and a mnemonic into an edit select its text") {
    Session s(IDD_MAIN);
    const auto swr = [&s] { return s.Item(IDC_INPUT_SWR); };
    s.Then([&] {
         SetWindowTextA(swr(), "2.5");
         // A bare caret at 1 is left in the edit, so that the 0..3 expected later can come only
         // from the focus arriving, "2.5" being three characters long.
         SendMessageA(swr(), EM_SETSEL, 1, 1);
         MoveFocus(s.Dialog(), s.Item(IDC_RESULT));
     })
        .Key(kVkTab, {.shift = true})
        .Then([&] {
            ExpectFocusOn(s, IDC_INPUT_SWR, "Shift+Tab from the result");
            ExpectSelection(swr(), 0, 3, "Shift+Tab into the input SWR");
            SetWindowTextA(s.Item(IDC_ATTENUATION), "-3");
            // WM_NEXTDLGCTL selects the text of the edit it goes to, so "-3" becomes 0..2 here.
            // The last check of this test relies on that: the selection has to outlast the focus
            // leaving by Alt+S.
            MoveFocus(s.Dialog(), s.Item(IDC_ATTENUATION));
            // The input SWR still has all its text selected from the Shift+Tab; without this
            // reset, Alt+S could select nothing and the check would pass all the same.
            SendMessageA(swr(), EM_SETSEL, 1, 1);
        })
        .Key('S', {.alt = true})
        .Then([&] {
            ExpectFocusOn(s, IDC_INPUT_SWR, "Alt+S");
            ExpectSelection(swr(), 0, 3, "Alt+S into the input SWR");
            ExpectSelection(s.Item(IDC_ATTENUATION), 0, 2,
                            "the attenuation it left keeps its selection");
        });
    s.Run();
}

// Arrow keys step through a group's controls whether or not these are tab stops, so the focus can
// land on a static or a group box. ExpectFocusOnStatic tells such a control by its dialog code and
// the start of its text.
CONTRACT_CHECK(GroupEdges, "the arrow keys reach the statics of a group, and wrap inside it") {
    Session s(IDD_MAIN);
    s.Then([&] { MoveFocus(s.Dialog(), s.Item(IDC_ABOUT)); })
        .Key(kVkUp)
        .Then([&] {
            ExpectFocusOnStatic("Note:", "Up on About");
            MoveFocus(s.Dialog(), s.Item(IDCANCEL));
        })
        .Key(kVkDown)
        .Then([&] { ExpectFocusOnStatic("", "Down on Exit"); })
        .Key(kVkDown)
        .Then([&] { ExpectFocusOnStatic("Input", "Down again"); })
        .Key(kVkTab)
        .Then([&] {
            // Tab goes on from where the arrows left the focus: after the group box the next stop
            // is the attenuation.
            ExpectFocusOn(s, IDC_ATTENUATION, "Tab from the \"Input\" group box");
            MoveFocus(s.Dialog(), s.Item(IDC_ABOUT));
        })
        .Key(kVkDown)
        .Key(kVkDown)
        .Then([&] { s.ClearLog(); })
        .Key(kVkSpace)
        .Then([&] {
            ExpectFocusOnStatic("", "Down, Down from About");
            // The log was cleared between the arrows and Space, so a focus passing over the
            // buttons cannot add to this count.
            ExpectEq(CommandsWithSender(s).size(), std::size_t{0}, "Space on a static: commands");
        });
    s.Run();
    // The About box's labels each start a group.
    Session about(IDD_ABOUT);
    // The two Ups retrace the two Downs: from Copy to the icon and the label, then back over the
    // icon to Copy.
    about.Then([&] { MoveFocus(about.Dialog(), about.Item(IDC_COPY)); })
        .Key(kVkDown)
        .Then([&] { ExpectFocusOnStatic("", "Down on Copy: the icon"); })
        .Key(kVkDown)
        .Then([&] { ExpectFocusOnStatic("For more information", "Down on the icon"); })
        .Key(kVkUp)
        .Then([&] { ExpectFocusOnStatic("", "Up on the label that starts the group"); })
        .Key(kVkUp)
        .Then([&] { ExpectFocusOn(about, IDC_COPY, "Up on the icon"); });
    about.Run();
}

CONTRACT_CHECK(AltF4, "Alt+F4 is the system menu's Close, whatever has the focus") {
    const int dialogs[] = {IDD_MAIN, IDD_ABOUT};
    for (const int id : dialogs) {
        Session s(id);
        // The log is cleared first, so that commands from the dialog's opening are not taken for
        // Alt+F4's.
        s.Then([&] { s.ClearLog(); }).Key(kVkF4, {.alt = true}).Then([&] {
            const auto got = CommandsWithSender(s);
            // Close travels as WM_SYSCOMMAND, then WM_CLOSE, which a dialog turns into the command
            // IDCANCEL. Both ends of that path are checked: one command here, and the
            // WM_SYSCOMMAND below.
            ExpectEq(got.size(), std::size_t{1}, "Alt+F4: commands");
            if (!got.empty()) ExpectEq(got[0].first, WORD{IDCANCEL}, "Alt+F4");
            bool close = false;
            // The system uses the low four bits of a WM_SYSCOMMAND's wParam for itself, so they
            // are masked off before the comparison: 0xF063 would count as SC_CLOSE, 0xF060, as
            // well.
            for (const Message& m : s.Log())
                close = close || (m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE);
            Expect(close, "Alt+F4 reaches the dialog as WM_SYSCOMMAND SC_CLOSE");
        });
        s.Run();
    }
}

// MessageBoxA does not return until the box is closed, so the steps after it run inside the box's
// own loop. That is how one of them can see the box open and the Return after it can close it.
CONTRACT_CHECK(FocusAfterABox, "a message box gives the focus back to the control that had it") {
    Session s(IDD_MAIN);
    const auto swr = [&s] { return s.Item(IDC_INPUT_SWR); };
    s.Then([&] {
         SetWindowTextA(swr(), "2.5");
         MoveFocus(s.Dialog(), swr());
         // This has to follow MoveFocus, which selects the whole text as the focus comes in.
         SendMessageA(swr(), EM_SETSEL, 1, 1);
     })
        .Then([&] { MessageBoxA(s.Dialog(), "Wrong data!", "Tobrel", MB_OK | MB_ICONEXCLAMATION); })
        .Then([&] { Expect(target::OpenBox() != nullptr, "the box is shown"); })
        .Key(kVkReturn)
        .Then([&] {
            Expect(target::OpenBox() == nullptr, "the box has closed");
            ExpectFocusOn(s, IDC_INPUT_SWR, "after the box");
            // The caret is still at 1, not 0..3: giving the focus back after a box does not select
            // the text as a Tab into the edit would.
            ExpectSelection(swr(), 1, 1, "the field's selection after the box");
        });
    s.Run();
}

// After each move of the focus: where it is, the push buttons' dialog codes
// and every edit's selection.
struct Stop {
    int focus;
    // A control's ID and the dialog code it should answer.
    std::vector<std::pair<int, LRESULT>> codes;
    // An edit's ID with the start and end of its selection.
    std::vector<std::tuple<int, DWORD, DWORD>> selections;
};

// Controls left out of a stop's lists are not looked at.
void ExpectStop(const Session& s, const Stop& stop, const std::string& when) {
    ExpectFocusOn(s, stop.focus, when);
    for (const auto& [id, code] : stop.codes)
        ExpectEq(DialogCodeOf(s.Item(id)), code, when + ": dialog code of " + std::to_string(id));
    for (const auto& [id, from, to] : stop.selections)
        ExpectSelection(s.Item(id), from, to, when + ": " + std::to_string(id));
}

CONTRACT_CHECK(FocusWalk, "Tab round both dialogs: the focus, the dialog codes, the selections") {
    Session main(IDD_MAIN);
    // One stop for each Tab, starting from the attenuation and ending there again. An edit is
    // selected when the focus first reaches it and stays so afterwards: the result, "1.23", is
    // 0..0 at the first stop and 0..4 from the second on.
    const std::vector<Stop> mainStops = {
        {IDC_INPUT_SWR,
         {{IDC_ABOUT, kNotDefault}, {IDCANCEL, kNotDefault}},
         {{IDC_ATTENUATION, 0, 2}, {IDC_INPUT_SWR, 0, 3}, {IDC_RESULT, 0, 0}}},
        {IDC_RESULT,
         {{IDC_ABOUT, kNotDefault}, {IDCANCEL, kNotDefault}},
         {{IDC_ATTENUATION, 0, 2}, {IDC_INPUT_SWR, 0, 3}, {IDC_RESULT, 0, 4}}},
        {IDC_ABOUT,
         {{IDC_ABOUT, kDefault}, {IDCANCEL, kNotDefault}},
         {{IDC_ATTENUATION, 0, 2}, {IDC_INPUT_SWR, 0, 3}, {IDC_RESULT, 0, 4}}},
        {IDCANCEL,
         {{IDC_ABOUT, kNotDefault}, {IDCANCEL, kDefault}},
         {{IDC_ATTENUATION, 0, 2}, {IDC_INPUT_SWR, 0, 3}, {IDC_RESULT, 0, 4}}},
        {IDC_ATTENUATION,
         {{IDC_ABOUT, kNotDefault}, {IDCANCEL, kNotDefault}},
         {{IDC_ATTENUATION, 0, 2}, {IDC_INPUT_SWR, 0, 3}, {IDC_RESULT, 0, 4}}},
    };
    main.Then([&] {
        SetWindowTextA(main.Item(IDC_ATTENUATION), "-3");
        SetWindowTextA(main.Item(IDC_INPUT_SWR), "2.5");
        SetWindowTextA(main.Item(IDC_RESULT), "1.23");
        // The 0..2 expected of the attenuation from the first stop on comes from this call, since
        // Tab leaves that edit before it ever enters it.
        SendMessageA(main.Item(IDC_ATTENUATION), EM_SETSEL, 0, -1);
    });
    // Queues a Tab and its check for each stop. The index is captured by copy because the steps
    // run after the loop, while the list itself lives until main.Run() has returned.
    for (std::size_t i = 0; i < mainStops.size(); ++i)
        main.Key(kVkTab).Then([&, i] {
            ExpectStop(main, mainStops[i], "the main window, Tab " + std::to_string(i + 1));
        });
    main.Run();
    Session about(IDD_ABOUT);
    // The walk starts from OK. The address, "abc", has nothing selected until the second Tab
    // reaches it, then keeps 0..3 for the rest of the round.
    const std::vector<Stop> aboutStops = {
        {IDC_NOTICE, {{IDOK, kDefault}, {IDC_COPY, kNotDefault}}, {{IDC_ADDRESS, 0, 0}}},
        {IDC_ADDRESS, {{IDOK, kDefault}, {IDC_COPY, kNotDefault}}, {{IDC_ADDRESS, 0, 3}}},
        {IDC_COPY, {{IDOK, kNotDefault}, {IDC_COPY, kDefault}}, {{IDC_ADDRESS, 0, 3}}},
        {IDOK, {{IDOK, kDefault}, {IDC_COPY, kNotDefault}}, {{IDC_ADDRESS, 0, 3}}},
    };
    about.Then([&] { SetWindowTextA(about.Item(IDC_ADDRESS), "abc"); });
    for (std::size_t i = 0; i < aboutStops.size(); ++i)
        about.Key(kVkTab).Then([&, i] {
            ExpectStop(about, aboutStops[i], "the About box, Tab " + std::to_string(i + 1));
        });
    about.Run();
}

CONTRACT_CHECK(TinyTextBuffers, "WM_GETTEXT into 1 byte writes the NUL, into 0 bytes nothing") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const HWND edit = s.Item(IDC_ATTENUATION);
        SetWindowTextA(edit, "-3");
        char one[2] = {'x', 'x'};
        // WM_GETTEXT's size includes the NUL while its result does not. A size of 1 thus has room
        // for the NUL alone, and the result is 0 although a byte was written.
        ExpectEq(SendMessageA(edit, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(one)), LRESULT{0},
                 "WM_GETTEXT into 1 byte");
        ExpectEq(static_cast<int>(one[0]), 0, "1 byte holds the NUL");
        char none[1] = {'x'};
        ExpectEq(SendMessageA(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(none)), LRESULT{0},
                 "WM_GETTEXT into 0 bytes");
        // The result is 0 here too, so the "x" put in beforehand is what tells this case from the
        // one above: there a NUL replaced it, here it has to survive.
        ExpectEq(static_cast<int>(none[0]), static_cast<int>('x'), "0 bytes stay untouched");
    });
    s.Run();
}

}  // namespace
}  // namespace contract
