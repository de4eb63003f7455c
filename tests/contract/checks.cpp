// The contract's checks, on the program's two templates. The expected values
// are what the real USER32 does under Wine.
#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/contract/contract.h"
#include "tests/contract/dialog_steps.h"  // the messages beyond the seam's, too

namespace contract {
namespace {

// Drives the program's two dialog templates with messages, keys and system calls, and compares
// what comes back with fixed expected values. A check opens a Session on a template, lines up
// steps with Then and Key, and has Run play them. The steps capture locals by reference, so
// whatever they use must live until Run returns. Messages gather in the session's log, which the
// steps share: a step clears it before the action it measures, and ExpectNotifications and
// ExpectCommands clear it again after comparing. What a target cannot tell is skipped, not failed.
constexpr WORD kEnUpdate = EN_UPDATE, kEnChange = EN_CHANGE;

// Global because a dialog procedure is a plain function pointer with no room for captured state.
// Nothing sets it back to zero, so MissingTemplate relies on CountingProc never having run before.
int g_missingTemplateMessages = 0;

// Moves the focus through the dialog manager, not with SetFocus, so that the dialog's own focus
// rules apply. The last argument TRUE says that wParam is a control's handle; with FALSE it would
// be read as a next or previous flag.
void FocusOn(HWND dialog, HWND control) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Turns a handle into a word for failure messages by looking up each known id in the session's
// dialog and comparing handles.
std::string Name(HWND window, const Session& s) {
    static const struct {
        int id;
        const char* name;
    } kNames[] = {{IDC_ATTENUATION, "attenuation"},
                  {IDC_INPUT_SWR, "input SWR"},
                  {IDC_RESULT, "result"},
                  {IDC_ABOUT, "About"},
                  {IDCANCEL, "Exit"},
                  {IDOK, "OK"},
                  {IDC_NOTICE, "notice"},
                  {IDC_ADDRESS, "address"},
                  {IDC_COPY, "Copy"}};
    // Must come before the loop: the table mixes the ids of both templates, so some are not in the
    // dialog at hand, and a lookup that finds nothing could otherwise match a null window.
    if (window == nullptr) return "nothing";
    for (const auto& n : kNames)
        if (s.Item(n.id) == window) return n.name;
    return "another control";
}

// Compares handles, not ids, so a focus that lies in another window, or nowhere, fails as well and
// is named in the message.
void ExpectFocus(const Session& s, int id, const std::string& when) {
    const HWND focus = target::Focus();
    if (focus != s.Item(id))
        Fail(when + ": the focus is on " + Name(focus, s) + ", want " + Name(s.Item(id), s));
}

// Reads both ends through pointers, since the message's packed result has only 16 bits for each.
// The pair comes in text order, whichever end the caret is at: after EM_SETSEL(4, 1) it is {1, 4}.
std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Puts a space before each code, so the callers can join it straight onto their "sent" and "want";
// {EN_UPDATE, 5} gives " EN_UPDATE 5", and an empty list " none".
std::string Codes(const std::vector<WORD>& codes) {
    std::string out;
    for (WORD c : codes)
        out += c == kEnUpdate   ? " EN_UPDATE"
               : c == kEnChange ? " EN_CHANGE"
                                : " " + std::to_string(c);
    return out.empty() ? " none" : out;
}

// The order and the number of codes count, not just which ones came. The log is cleared whether or
// not they match, so the next expectation sees only what follows and one failure does not cause
// another.
void ExpectNotifications(Session& s, int id, const std::vector<WORD>& want,
                         const std::string& when) {
    const std::vector<WORD> got = s.Notifications(id);
    if (got != want) Fail(when + ": sent" + Codes(got) + ", want" + Codes(want));
    s.ClearLog();
}

// Picks the button clicks and the commands the dialog manager makes up itself for Enter and
// Escape, which carry the same zero high word as BN_CLICKED. An edit's EN_UPDATE and EN_CHANGE are
// also WM_COMMAND but have other high words, so they drop out.
std::vector<WORD> Commands(const Session& s) {
    std::vector<WORD> ids;
    for (const Message& m : s.Log())
        if (m.message == WM_COMMAND && HIWORD(m.wParam) == BN_CLICKED)
            ids.push_back(LOWORD(m.wParam));
    return ids;
}

// Like ExpectNotifications, an exact match in order that empties the log afterwards. A command
// sent twice therefore fails, as does one too many from another control.
void ExpectCommands(Session& s, const std::vector<WORD>& want, const std::string& when) {
    const std::vector<WORD> got = Commands(s);
    if (got != want) {
        std::string g, w;
        for (WORD id : got) g += " " + std::to_string(id);
        for (WORD id : want) w += " " + std::to_string(id);
        Fail(when + ": commands" + (g.empty() ? " none" : g) + ", want" +
             (w.empty() ? " none" : w));
    }
    s.ClearLog();
}

}  // namespace

// The parameter 42 goes in through Session's constructor and must come out as WM_INITDIALOG's
// lParam. The focus is looked at one step later, when the dialog procedure has already answered
// the message.
CONTRACT_CHECK(InitDialog,
               "WM_INITDIALOG carries the parameter and the first tab stop, which gets the focus") {
    Session s(IDD_MAIN, 42);
    s.Then([&] {
        // The oldest entry, so nothing may clear the log before this step.
        const Message& init = s.Log().front();
        ExpectEq(init.message, static_cast<UINT>(WM_INITDIALOG), "first message");
        ExpectEq(init.lParam, LPARAM{42}, "lParam");
        Expect(reinterpret_cast<HWND>(init.wParam) == s.Item(IDC_ATTENUATION),
               "wParam is the attenuation field");
        ExpectFocus(s, IDC_ATTENUATION, "after WM_INITDIALOG");
        Expect(TextOf(s.Dialog()) == "Tobrel",
               "the title is \"Tobrel\", not \"" + TextOf(s.Dialog()) + "\"");
    });
    // The other checks drop Run's result; here it is compared, so a dialog that ended in some
    // other way is noticed.
    ExpectEq(s.Run(), Session::kEndedByTheSteps, "the dialog's result");
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height,
// rounded to the nearest pixel: 214 * 6 / 4 = 321, 149 * 13 / 8 = 242.125 gives 242, 55 * 6 / 4 =
// 82.5 gives 83, and 14 * 13 / 8 = 22.75 gives 23. A conversion that cuts the fraction off fails
// on both edit sizes.
CONTRACT_CHECK(Sizes, "dialog units give the client and control sizes of 6 x 13 base units") {
    Session s(IDD_MAIN);
    s.Then([&] {
        RECT client{};
        GetClientRect(s.Dialog(), &client);
        ExpectEq(client.right, LONG{321}, "client width (214 units)");
        ExpectEq(client.bottom, LONG{242}, "client height (149 units)");
        RECT edit{};
        GetWindowRect(s.Item(IDC_ATTENUATION), &edit);
        ExpectEq(edit.right - edit.left, LONG{83}, "attenuation width (55 units)");
        ExpectEq(edit.bottom - edit.top, LONG{23}, "attenuation height (14 units)");
        // Its client area is inside its sunken edge, 2 pixels all round.
        GetClientRect(s.Item(IDC_ATTENUATION), &edit);
        // The window's 83 x 23 less 2 pixels on each of the four sides: 83 - 4 = 79 and 23 - 4 =
        // 19.
        ExpectEq(edit.right, LONG{79}, "attenuation client width");
        ExpectEq(edit.bottom, LONG{19}, "attenuation client height");
        RECT about{};
        GetClientRect(s.Item(IDC_ABOUT), &about);
        // A button has no such edge to take off, so its client width is the full 50 * 6 / 4 = 75.
        ExpectEq(about.right, LONG{75}, "a button's client is the whole button (50 units)");
    });
    s.Run();
}

// The dialog manager decides from these codes which keys a control keeps for itself and which
// button counts as the default, so a wrong bit here shows up as wrong keyboard behaviour. The
// read-only result must answer like the editable field.
CONTRACT_CHECK(DialogCodes, "each control's WM_GETDLGCODE") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const struct {
            int id;
            LRESULT code;
        } cases[] = {
            {IDC_ATTENUATION, 0x89}, {IDC_RESULT, 0x89}, {IDC_ABOUT, 0x2020}, {IDCANCEL, 0x2020}};
        for (const auto& c : cases)
            ExpectEq(SendMessageA(s.Item(c.id), WM_GETDLGCODE, 0, 0), c.code,
                     "dialog code of " + Name(s.Item(c.id), s));
    });
    s.Run();
    Session about(IDD_ABOUT);
    about.Then([&] {
        // The multi-line edit has bit 0x04 on top of the single-line edits' 0x89.
        ExpectEq(SendMessageA(about.Item(IDC_NOTICE), WM_GETDLGCODE, 0, 0), LRESULT{0x8D},
                 "dialog code of the multi-line notice");
        // The default button has bit 0x10 where the ordinary buttons above have 0x20; the two bits
        // are never both set in these expectations.
        ExpectEq(SendMessageA(about.Item(IDOK), WM_GETDLGCODE, 0, 0), LRESULT{0x2010},
                 "dialog code of the default button OK");
    });
    about.Run();
}

// Mixes the raw messages with the API calls on the same windows, so that both ways in and out must
// reach the same text.
CONTRACT_CHECK(TextMessages,
               "WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, on a dialog and its edits") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const HWND edit = s.Item(IDC_ATTENUATION);
        ExpectEq(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-2.5")), LRESULT{TRUE},
                 "WM_SETTEXT's result");
        ExpectEq(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0), LRESULT{4}, "length");
        // Filled with a letter beforehand, so that a zero found in it can only have been written
        // by the target.
        char small[3] = {'x', 'x', 'x'};
        // A short buffer takes what fits and the terminating zero.
        ExpectEq(SendMessageA(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)),
                 LRESULT{2}, "WM_GETTEXT into 3 bytes");
        Expect(std::string(small) == "-2", "3 bytes hold \"-2\" and the zero");
        Expect(TextOf(edit) == "-2.5",
               "GetWindowTextA gives \"-2.5\", not \"" + TextOf(edit) + "\"");
        ExpectEq(GetWindowTextLengthA(edit), 4, "GetWindowTextLengthA");
        SetWindowTextA(s.Dialog(), "Renamed");
        Expect(TextOf(s.Dialog()) == "Renamed", "the dialog's title set and read");
        // Bytes of the code page pass unchanged both ways.
        SetWindowTextA(edit, "\xe9\x80\xff");
        Expect(TextOf(edit) == "\xe9\x80\xff", "code-page bytes come back as they went in");
    });
    s.Run();
    Session about(IDD_ABOUT);
    about.Then([&] {
        const HWND notice = about.Item(IDC_NOTICE);
        SetWindowTextA(notice, "one\r\ntwo");
        Expect(TextOf(notice) == "one\r\ntwo", "a multi-line edit's text keeps CR LF");
        // 3 + 2 + 3 = 8. A target that stores a line end as one character must still count it as
        // two here.
        ExpectEq(GetWindowTextLengthA(notice), 8, "its length counts CR LF as two");
    });
    about.Run();
}

CONTRACT_CHECK(
    SetTextNotifications,
    "set text: a single-line edit sends EN_UPDATE and EN_CHANGE, a multi-line one nothing") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const HWND edit = s.Item(IDC_ATTENUATION);
        // Drops whatever was logged while the dialog opened, so that only the texts set below are
        // counted.
        s.ClearLog();
        SetWindowTextA(edit, "-3");
        ExpectNotifications(s, IDC_ATTENUATION, {kEnUpdate, kEnChange}, "SetWindowTextA");
        // Setting an equal text must not be optimised away: the program's handler is told of it
        // just as of a new one.
        SetWindowTextA(edit, "-3");
        ExpectNotifications(s, IDC_ATTENUATION, {kEnUpdate, kEnChange}, "the same text again");
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
        ExpectNotifications(s, IDC_ATTENUATION, {kEnUpdate, kEnChange}, "WM_SETTEXT");
        // The caret goes to the start, not behind the new text, which a target's own edit may do
        // differently.
        ExpectEq(Selection(edit).first, DWORD{0}, "the caret after a set text");
        ExpectEq(Selection(edit).second, DWORD{0}, "no selection after a set text");
    });
    s.Run();
    Session about(IDD_ABOUT);
    about.Then([&] {
        about.ClearLog();
        // Both ways of setting the text are tried before the one comparison, since neither may
        // leave anything in the log.
        SetWindowTextA(about.Item(IDC_NOTICE), "a\r\nb");
        SendMessageA(about.Item(IDC_NOTICE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("c\r\nd"));
        ExpectNotifications(about, IDC_NOTICE, {}, "a multi-line edit's set text");
    });
    about.Run();
}

// Unlike a set text, the keys pass through the edit's own input handling.
CONTRACT_CHECK(TypedNotifications, "typing and deleting in an edit send EN_UPDATE then EN_CHANGE") {
    Session s(IDD_MAIN);
    s.Then([&] {
         // Starts from an empty field, so that one digit is the whole text and one Backspace
         // empties it. The log is cleared afterwards because setting the text sends both codes
         // itself.
         SetWindowTextA(s.Item(IDC_ATTENUATION), "");
         s.ClearLog();
     })
        .Key('5')
        .Then([&] {
            ExpectNotifications(s, IDC_ATTENUATION, {kEnUpdate, kEnChange}, "a typed 5");
            Expect(TextOf(s.Item(IDC_ATTENUATION)) == "5", "the field holds \"5\"");
        })
        .Key(kVkBack)
        .Then([&] {
            ExpectNotifications(s, IDC_ATTENUATION, {kEnUpdate, kEnChange}, "Backspace");
            Expect(TextOf(s.Item(IDC_ATTENUATION)).empty(), "the field is empty again");
        })
        .Key(kVkBack)
        .Then([&] { ExpectNotifications(s, IDC_ATTENUATION, {}, "Backspace in an empty field"); });
    // The last step above shows that a key which changes nothing sends nothing; a target that
    // notifies on each key press would fail there.
    s.Run();
}

// The cases run in order on one edit and the selection carries over from one to the next, so they
// cannot be reordered freely.
CONTRACT_CHECK(SetSel, "EM_SETSEL as EM_GETSEL reads it back, -1 included") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const HWND edit = s.Item(IDC_ATTENUATION);
        SetWindowTextA(edit, "hello");
        // The second case needs the first: (1, 3) leaves the caret at 3, and the start -1 then
        // collapses the selection to it, giving 3, 3 and ignoring the end. The text "hello" has
        // five characters, so an end of -1 or 100 both read back as 5.
        const struct {
            WPARAM start;
            LPARAM end;
            DWORD from, to;
        } cases[] = {
            {1, 3, 1, 3},
            {static_cast<WPARAM>(-1), 0, 3, 3},  // -1 drops the selection, the caret stays
            {4, 1, 1, 4},                        // the caret before the anchor
            {2, -1, 2, 5},                       // -1 is the end
            {3, 100, 3, 5},                      // past the end is the end
            {0, 0, 0, 0},
        };
        // Start and end are printed as signed numbers, so that the unsigned WPARAM shows as -1 in
        // a failure message and not as a huge value.
        for (const auto& c : cases) {
            SendMessageA(edit, EM_SETSEL, c.start, c.end);
            const auto [from, to] = Selection(edit);
            const std::string what = "EM_SETSEL(" + std::to_string(static_cast<long>(c.start)) +
                                     ", " + std::to_string(static_cast<long>(c.end)) + ")";
            ExpectEq(from, c.from, what + " start");
            ExpectEq(to, c.to, what + " end");
        }
        // After a selection whose caret is at its start, -1 keeps that caret.
        SendMessageA(edit, EM_SETSEL, 4, 1);
        // The anchor is at 4 and the caret at 1, so 1 is expected. A target that always keeps the
        // higher end, which would pass the table's second case, gives 4 here.
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 5);
        ExpectEq(Selection(edit).first, DWORD{1}, "EM_SETSEL(-1, 5) after (4, 1)");
        ExpectEq(Selection(edit).second, DWORD{1}, "EM_SETSEL(-1, 5) after (4, 1), end");
    });
    s.Run();
    Session about(IDD_ABOUT);
    about.Then([&] {
        const HWND notice = about.Item(IDC_NOTICE);
        SetWindowTextA(notice, "one\r\ntwo");
        // In "one", CR, LF, "two" the line end takes positions 3 and 4, so 5 to 8 is the word
        // "two". Counting the line end as one would shift both numbers.
        SendMessageA(notice, EM_SETSEL, 5, 8);
        ExpectEq(Selection(notice).first, DWORD{5}, "a multi-line selection counts CR LF: start");
        ExpectEq(Selection(notice).second, DWORD{8}, "a multi-line selection counts CR LF: end");
    });
    about.Run();
}

// Each step checks the copy made by the step before it and then makes the next one, so their order
// matters.
CONTRACT_CHECK(Copy,
               "WM_COPY puts the selection on the clipboard; with nothing selected it leaves it") {
    // Asked before any dialog is opened: without a readable clipboard none of the expectations
    // below could be judged.
    if (!target::ClipboardText()) {
        Skip("this target's clipboard is not read back");
        return;
    }
    // Past the test above an absent text reads as empty, which then fails the comparison with a
    // message. This and `copy` are captured by reference in the steps and must stay alive until
    // Run returns.
    const auto clipboard = [] { return target::ClipboardText().value_or(""); };
    Session s(IDD_ABOUT);
    const auto copy = [&](int id, WPARAM start, LPARAM end) {
        SendMessageA(s.Item(id), EM_SETSEL, start, end);
        SendMessageA(s.Item(id), WM_COPY, 0, 0);
    };
    s.Then([&] {
         SetWindowTextA(s.Item(IDC_ADDRESS), "http://example.org/");
         // Positions 7 to 14 are the seven letters after the seven characters up to and including
         // the two slashes.
         copy(IDC_ADDRESS, 7, 14);
     })
        .Then([&] {
            Expect(clipboard() == "example", "a part: \"" + clipboard() + "\"");
            // Start and end are equal, so nothing is selected; the earlier "example" must survive
            // the copy and not be replaced by an empty text.
            copy(IDC_ADDRESS, 3, 3);
        })
        .Then([&] {
            Expect(clipboard() == "example", "nothing selected leaves the clipboard");
            copy(IDC_ADDRESS, 0, -1);
        })
        .Then([&] {
            Expect(clipboard() == "http://example.org/", "the whole text");
            SetWindowTextA(s.Item(IDC_NOTICE), "one\r\ntwo");
            // Characters 2 to 5 are "e", CR, LF and "t"; with the CR taken out below, "e", LF, "t"
            // remains on every target.
            copy(IDC_NOTICE, 2, 6);
        })
        .Then([&] {
            // USER32 keeps CR LF; the Linux clipboard holds LF alone.
            std::string got = clipboard();
            std::erase(got, '\r');
            Expect(got == "e\nt", "a multi-line selection across a line end: \"" + got + "\"");
        });
    s.Run();
}

// Relies on the first focus being on the attenuation, as InitDialog checks, and then follows the
// tab stops one full round and one step back over the wrap.
CONTRACT_CHECK(Tab, "Tab and Shift+Tab go round the tab stops, and select an edit's whole text") {
    Session s(IDD_MAIN);
    // Gives the field three characters, so that a selected whole text reads back as 0 to 3 and
    // cannot be mistaken for a bare caret.
    s.Then([&] { SetWindowTextA(s.Item(IDC_INPUT_SWR), "2.5"); })
        .Key(kVkTab)
        .Then([&] {
            ExpectFocus(s, IDC_INPUT_SWR, "Tab from the attenuation");
            ExpectEq(Selection(s.Item(IDC_INPUT_SWR)).second, DWORD{3}, "its text selected");
            ExpectEq(Selection(s.Item(IDC_INPUT_SWR)).first, DWORD{0}, "from the start");
        })
        .Key(kVkTab)
        .Then([&] { ExpectFocus(s, IDC_RESULT, "Tab from the input SWR to the read-only result"); })
        .Key(kVkTab)
        .Then([&] { ExpectFocus(s, IDC_ABOUT, "Tab from the result"); })
        .Key(kVkTab)
        .Then([&] { ExpectFocus(s, IDCANCEL, "Tab from About"); })
        .Key(kVkTab)
        .Then([&] { ExpectFocus(s, IDC_ATTENUATION, "Tab from Exit wraps around"); })
        .Key(kVkTab, {.shift = true})
        .Then([&] { ExpectFocus(s, IDCANCEL, "Shift+Tab from the attenuation wraps back"); });
    s.Run();
}

// About and Exit form one group: Down and Right take the focus from the first to the second, Up
// and Left back.
CONTRACT_CHECK(Arrows, "the arrow keys move within a group, and stay in an edit") {
    Session s(IDD_MAIN);
    s.Then([&] { FocusOn(s.Dialog(), s.Item(IDC_ABOUT)); })
        .Key(kVkDown)
        .Then([&] { ExpectFocus(s, IDCANCEL, "Down on About"); })
        .Key(kVkUp)
        .Then([&] { ExpectFocus(s, IDC_ABOUT, "Up on Exit"); })
        .Key(kVkRight)
        .Then([&] { ExpectFocus(s, IDCANCEL, "Right on About"); })
        .Key(kVkLeft)
        .Then([&] {
            ExpectFocus(s, IDC_ABOUT, "Left on Exit");
            // An edit uses the arrows for its caret, so the dialog manager must leave the key to
            // it and the focus must not move.
            FocusOn(s.Dialog(), s.Item(IDC_ATTENUATION));
        })
        .Key(kVkDown)
        .Then([&] { ExpectFocus(s, IDC_ATTENUATION, "Down in an edit"); });
    s.Run();
}

// The label cannot take the focus itself, so its key passes it on to the control after the label.
CONTRACT_CHECK(Mnemonics,
               "a label's mnemonic focuses the field after it, with Alt or, off an edit, alone") {
    Session s(IDD_MAIN);
    // Pressed straight away, with the focus still in the attenuation edit, where only Alt makes
    // the letter a mnemonic.
    s.Key('S', {.alt = true})
        .Then([&] { ExpectFocus(s, IDC_INPUT_SWR, "Alt+S"); })
        .Key('A', {.alt = true})
        .Then([&] {
            ExpectFocus(s, IDC_ATTENUATION, "Alt+A");
            FocusOn(s.Dialog(), s.Item(IDC_ABOUT));
        })
        .Key('S')
        .Then([&] {
            ExpectFocus(s, IDC_INPUT_SWR, "S on a button");
            // Emptied so that the single letter typed next is the field's whole text.
            SetWindowTextA(s.Item(IDC_INPUT_SWR), "");
        })
        .Key('A')
        .Then([&] {
            // The same key without Alt must do one thing only: stay in the edit as text. A target
            // that handles both the mnemonic and the character would move the focus as well.
            ExpectFocus(s, IDC_INPUT_SWR, "A typed in an edit");
            Expect(TextOf(s.Item(IDC_INPUT_SWR)) == "a",
                   "an edit types the letter, not \"" + TextOf(s.Item(IDC_INPUT_SWR)) + "\"");
        });
    s.Run();
}

CONTRACT_CHECK(
    EnterEscape,
    "Enter gives the default command or clicks the focused button; Escape gives IDCANCEL") {
    Session s(IDD_MAIN);
    s.Then([&] { s.ClearLog(); })
        .Key(kVkReturn)
        .Then([&] {
            // With no default button to click, the dialog manager still sends IDOK, so the program
            // can compute on Enter although the template has no such button.
            ExpectCommands(s, {IDOK}, "Enter in an edit, no default button");
            // The log is cleared after the focus moves, so that what the move itself may send is
            // not counted with the next Enter.
            FocusOn(s.Dialog(), s.Item(IDC_ABOUT));
            s.ClearLog();
        })
        .Key(kVkReturn)
        .Then([&] { ExpectCommands(s, {IDC_ABOUT}, "Enter on About"); })
        .Key(kVkSpace)
        .Then([&] { ExpectCommands(s, {IDC_ABOUT}, "Space on About"); })
        .Key(kVkEscape)
        .Then([&] { ExpectCommands(s, {IDCANCEL}, "Escape"); });
    s.Run();
    Session about(IDD_ABOUT);
    about
        .Then([&] {
            // Needed because the Enter must come from the multi-line edit, which might otherwise
            // not be the focused control.
            FocusOn(about.Dialog(), about.Item(IDC_NOTICE));
            about.ClearLog();
        })
        .Key(kVkReturn)
        .Then([&] {
            ExpectCommands(about, {IDOK}, "Enter in the multi-line notice");
            // Enter does more than send the command here: the focus leaves the edit for the
            // default button.
            ExpectFocus(about, IDOK, "Enter in the multi-line notice moves the focus to OK");
        });
    about.Run();
}

// The commands are looked at one step after the message that causes them. IDCANCEL alone must not
// end the dialog in this session, since the second way of closing is tried on the same window.
CONTRACT_CHECK(Close, "WM_CLOSE and the system command Close give IDCANCEL") {
    // USER32 posts the command; the emulation sends it at once. Either way
    // it has come by the next step.
    Session s(IDD_MAIN);
    s.Then([&] {
         s.ClearLog();
         SendMessageA(s.Dialog(), WM_CLOSE, 0, 0);
     })
        .Then([&] {
            ExpectCommands(s, {IDCANCEL}, "WM_CLOSE");
            SendMessageA(s.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        })
        .Then([&] { ExpectCommands(s, {IDCANCEL}, "SC_CLOSE"); });
    s.Run();
}

CONTRACT_CHECK(SystemMenu,
               "the system menu takes the program's entries, and reverting gives no handle") {
    Session s(IDD_MAIN);
    s.Then([&] {
        // Asking with FALSE gives a menu the program may change, and it has to be one and the same
        // each time, or entries appended through one handle would be missing from the other.
        HMENU menu = GetSystemMenu(s.Dialog(), FALSE);
        Expect(menu != nullptr, "a dialog with WS_SYSMENU has a system menu");
        Expect(GetSystemMenu(s.Dialog(), FALSE) == menu, "the same menu when asked again");
        Expect(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != FALSE, "a separator appended");
        Expect(AppendMenuA(menu, MF_STRING, 0x0010, "&About Tobrel...") != FALSE,
               "an entry appended");
        // Reverting comes last because it drops the program's changes; `menu` is not used after
        // it.
        Expect(GetSystemMenu(s.Dialog(), TRUE) == nullptr, "reverting gives no handle");
        Expect(GetSystemMenu(s.Item(IDC_ABOUT), FALSE) == nullptr, "a control has no system menu");
    });
    s.Run();
}

CONTRACT_CHECK(
    Icons,
    "LoadIconA finds the program's icon, WM_SETICON gives the previous one, icons are 32 pixels") {
    Session s(IDD_MAIN);
    s.Then([&] {
        const HINSTANCE module = GetModuleHandleA(nullptr);
        const HICON icon = LoadIconA(module, MAKEINTRESOURCEA(IDI_MAIN));
        Expect(icon != nullptr, "the program's icon group loads");
        Expect(LoadIconA(module, MAKEINTRESOURCEA(IDI_MAIN)) == icon, "the same handle again");
        Expect(LoadIconA(module, MAKEINTRESOURCEA(4321)) == nullptr, "a missing group gives none");
        // WM_SETICON returns the icon it replaces, so the result tells what was set before. The
        // expectations below therefore depend on the order of the calls.
        const auto set = [&](WPARAM which, HICON to) {
            return reinterpret_cast<HICON>(
                SendMessageA(s.Dialog(), WM_SETICON, which, reinterpret_cast<LPARAM>(to)));
        };
        Expect(set(ICON_BIG, icon) == nullptr, "the first big icon replaces none");
        Expect(set(ICON_BIG, icon) == icon, "the next gives the one before");
        // Had the two sizes shared one place, this would give back the big icon set just above.
        Expect(set(ICON_SMALL, icon) == nullptr, "the small icon is apart from the big one");
        ExpectEq(GetSystemMetrics(SM_CXICON), 32, "SM_CXICON");
        ExpectEq(GetSystemMetrics(SM_CYICON), 32, "SM_CYICON");
        Expect(IsIconic(s.Dialog()) == FALSE, "a shown dialog is not minimized");
        Expect(IsIconic(s.Item(IDC_ABOUT)) == FALSE, "a control is never minimized");
    });
    s.Run();
}

CONTRACT_CHECK(Placement, "SetWindowPos places the frame; GetWindowRect reads it back") {
    Session s(IDD_MAIN);
    s.Then([&] {
        RECT before{};
        GetWindowRect(s.Dialog(), &before);
        // The zero width and height are ignored because of SWP_NOSIZE; the expectations on the
        // size below would catch a target that applies them.
        SetWindowPos(s.Dialog(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT after{};
        GetWindowRect(s.Dialog(), &after);
        ExpectEq(after.left, LONG{40}, "left");
        ExpectEq(after.top, LONG{40}, "top");
        ExpectEq(after.right - after.left, before.right - before.left, "width kept");
        ExpectEq(after.bottom - after.top, before.bottom - before.top, "height kept");
        RECT work{};
        Expect(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) != FALSE, "the work area");
        Expect(work.right - work.left <= GetSystemMetrics(SM_CXSCREEN),
               "the work area fits the screen");
    });
    s.Run();
}

// The box is modal, so the steps after the one that opens it run while MessageBoxA is still
// waiting, and the key pressed in between is what lets it return.
CONTRACT_CHECK(MessageBoxPlace,
               "a message box opens centred on the work area, not over its owner, laid out as "
               "USER32 lays it out") {
    Session s(IDD_MAIN);
    const char* kAlert =
        "Internal Equation error, possibly due to incorrect data. Check your data and change if "
        "necessry.";
    s.Then([&] {
         // Puts the owner near the corner, so that a box centred over it would lie clearly away
         // from the centre of the work area.
         SetWindowPos(s.Dialog(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         // This comparison is made only when the box has been closed by the Enter further down, so
         // its failure is reported after those of the steps in between.
         ExpectEq(MessageBoxA(s.Dialog(), kAlert, "Tobrel", MB_OK | MB_ICONEXCLAMATION), IDOK,
                  "the box's result");
     })
        .Then([&] {
            const HWND box = target::OpenBox();
            Expect(box != nullptr, "the box is shown");
            // The rest of the step reads the box's rectangles and controls, which would mean
            // nothing without a window.
            if (box == nullptr) return;
            RECT frame{}, work{}, client{};
            GetWindowRect(box, &frame);
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
            // The sums are twice the centres, which avoids halving odd numbers; a difference of 2
            // is thus one pixel. A frame from 349 to 674 on a work area from 0 to 1024 gives 1023
            // - 1024 = -1, which passes.
            const LONG dx = (frame.left + frame.right) - (work.left + work.right);
            const LONG dy = (frame.top + frame.bottom) - (work.top + work.bottom);
            Expect(std::abs(dx) <= 2 && std::abs(dy) <= 2,
                   "the box's centre (" + std::to_string((frame.left + frame.right) / 2) + ", " +
                       std::to_string((frame.top + frame.bottom) / 2) + ") is the work area's (" +
                       std::to_string((work.left + work.right) / 2) + ", " +
                       std::to_string((work.top + work.bottom) / 2) + ")");
            // The text's widest line in the message font, the icon and the margins.
            GetClientRect(box, &client);
            ExpectEq(client.right, LONG{324}, "the box's client width");
            Expect(TextOf(box) == "Tobrel", "the caption is \"" + TextOf(box) + "\"");
            Expect(TextOf(GetDlgItem(box, 0xFFFF)) == kAlert, "the text is whole for WM_GETTEXT");
            Expect(TextOf(GetDlgItem(box, IDOK)) == "OK", "one button, OK");
            Expect(target::Focus() == GetDlgItem(box, IDOK), "the focus is on the box's OK");
        })
        .Key(kVkReturn)
        .Then([&] { Expect(target::OpenBox() == nullptr, "Enter closes the box"); });
    s.Run();
}

// What a screen reader learns of the controls, as MSAA tells it under Wine:
// there its standard objects give an edit the role of text, named by the
// label before it in template order with that label's mnemonic as its key,
// and any other window its text without "&" as its name (their roles are
// the generic client's there, so only the edits' are compared). One
// departure: the About box's notice, whose label "WARNINGS:" comes after it,
// is named by the label just above it, not by "Copyright (C) 2026" before it.
constexpr long kRoleText = 42;  // ROLE_SYSTEM_TEXT

// One row of expected facts. The shortcut and the read-only flag are compared in every row, so an
// empty shortcut states that the control has no key.
struct Told {
    int id;            // 0: the dialog itself
    const char* name;  // null: not compared
    long role;         // 0: not compared
    const char* shortcut;
    bool readOnly;
};

// Compares one window after another with its row, and gives up on the whole table at the first
// window the target has no facts for.
void ExpectTold(const Session& s, const std::vector<Told>& table) {
    for (const Told& want : table) {
        const HWND window = want.id ? s.Item(want.id) : s.Dialog();
        // The dialog is named here because Name knows only controls and would call it "another
        // control".
        const std::string what = want.id ? Name(window, s) : "the dialog";
        const std::optional<target::AccessibleFacts> got = target::Accessible(window);
        if (!got) {
            Skip("this target tells no accessibility");
            return;
        }
        // A null name means that the row leaves the name open; an empty string would demand an
        // empty name.
        if (want.name && got->name != want.name)
            Fail(what + ": named \"" + got->name + "\", want \"" + want.name + "\"");
        if (want.role) ExpectEq(got->role, want.role, what + ": role");
        if (got->shortcut != want.shortcut)
            Fail(what + ": shortcut \"" + got->shortcut + "\", want \"" + want.shortcut + "\"");
        Expect(got->readOnly == want.readOnly,
               what + (want.readOnly ? ": not read-only" : ": read-only"));
    }
}

// The names are expected without the "&" of the label, whose letter turns up as the Alt shortcut
// instead. A field whose label has no mnemonic, such as the result, must report no shortcut.
CONTRACT_CHECK(Accessible,
               "assistive technology names each field by its label, with the label's key, and "
               "each button and dialog by its text") {
    {
        // The inner block closes this session before the About box is opened in the next one.
        Session s(IDD_MAIN);
        s.Then([&] {
            ExpectTold(
                s, {{0, "Tobrel", 0, "", false},
                    {IDC_ATTENUATION, "Cable Attenuation (actual value in dB):", kRoleText, "Alt+A",
                     false},
                    {IDC_INPUT_SWR, "Checked SWR at input of cable:", kRoleText, "Alt+S", false},
                    {IDC_RESULT, "Actual antenna SWR:", kRoleText, "", true},
                    {IDC_ABOUT, "About", 0, "", false},
                    {IDCANCEL, "Exit", 0, "", false}});
        });
        s.Run();
    }
    Session s(IDD_ABOUT);
    s.Then([&] {
        // The notice's name is left open by the null, while its role, missing key and read-only
        // state are still compared.
        ExpectTold(s, {{0, "About Tobrel", 0, "", false},
                       {IDOK, "OK", 0, "", false},
                       {IDC_NOTICE, nullptr, kRoleText, "", true},
                       {IDC_ADDRESS,
                        "For more information on this topic, visit Ulvanter's homepage at this "
                        "address:",
                        kRoleText, "", true},
                       {IDC_COPY, "Copy", 0, "", false}});
    });
    s.Run();
}

namespace {
// Counts any message at all, since the check expects the dialog procedure not to be called even
// once; FALSE leaves every message to the default processing.
INT_PTR CALLBACK CountingProc(HWND, UINT, WPARAM, LPARAM) {
    ++g_missingTemplateMessages;
    return FALSE;
}
}  // namespace

// The failed call is made outside any session, then a box with a null owner is opened from within
// one, whose steps can look at the box and close it.
CONTRACT_CHECK(MissingTemplate,
               "DialogBoxParamA with a template the module lacks returns -1 and shows nothing; a "
               "message box with no owner still opens after it") {
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(4321),
                                           nullptr, &CountingProc, 0);
    // Zero would be an ordinary result of EndDialog, so only -1 tells the caller that no dialog
    // was opened.
    ExpectEq(result, INT_PTR{-1}, "DialogBoxParamA's result");
    ExpectEq(g_missingTemplateMessages, 0, "messages the dialog procedure had");
    // What the program does next: a box with no owner tells the user.
    Session s(IDD_MAIN);
    s.Then([&] {
         // As in MessageBoxPlace, the call returns only after the Enter two steps later, so the
         // box is found open in the step between.
         ExpectEq(MessageBoxA(nullptr, "no template", "Tobrel", MB_OK | MB_ICONEXCLAMATION), IDOK,
                  "the box's result");
     })
        .Then([&] { Expect(target::OpenBox() != nullptr, "the box is shown"); })
        .Key(kVkReturn)
        .Then([&] { Expect(target::OpenBox() == nullptr, "Enter closes the box"); });
    s.Run();
}

}  // namespace contract
