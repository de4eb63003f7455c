// The contract's checks of what the user does in an edit: pasting, undoing,
// the Ctrl keys and moving by words. The expected values are what the real
// USER32 does under Wine.
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/contract/contract.h"
#include "tests/contract/dialog_steps.h"

namespace contract {
namespace {

using namespace std::string_literals;

constexpr unsigned kVkMinus = 0xBD;  // VK_OEM_MINUS

// A row is played in two steps: the first sets the text and the selection and pastes, the second
// reads the result. The Ctrl+V that target::Paste presses thus has a turn of the queue before the
// edit is looked at.
CONTRACT_CHECK(Paste, "a paste keeps the first line: a lone CR stays, NUL and CR LF end it") {
    // `after` and `caret` follow from the first line of the payload replacing from..to. In "12345"
    // with 1..3 selected, "ab" takes the place of "23": "1ab45", caret 1 + 2 = 3. The last row
    // gives the ends reversed, 4 and 1, and a payload whose first line is empty: "234" is still
    // deleted, which leaves "15" and the caret at 1. The payload with a NUL needs the s suffix,
    // since a plain literal would be cut at the NUL when it becomes a std::string.
    const struct {
        const char* before;
        DWORD from, to;  // the selection pasted over
        std::string payload;
        const char* after;
        DWORD caret;
    } cases[] = {
        {"", 0, 0, "-2\r-4", "-2\r-4", 5}, {"", 0, 0, "-3\0-5"s, "-3", 2},
        {"", 0, 0, "-1\r\n-5", "-1", 2},   {"", 0, 0, "-4\n", "-4", 2},
        {"", 0, 0, "x\ry\nz", "x\ry", 3},  {"7", 1, 1, "\r\n-3", "7", 1},
        {"", 0, 0, " -3", " -3", 3},       {"", 0, 0, "a\tb", "a\tb", 3},
        {"12345", 1, 3, "ab", "1ab45", 3}, {"12345", 4, 1, "\n", "15", 1},
    };
    Session s(IDD_MAIN);
    const auto edit = [&s] { return s.Item(IDC_ATTENUATION); };
    for (const auto& c : cases) {
        const std::string what = "pasting \"" + Spelled(c.payload) + "\" over " +
                                 std::to_string(c.from) + ".." + std::to_string(c.to) + " of \"" +
                                 c.before + "\"";
        // The steps run from s.Run(), after this loop has ended, so what belongs to one pass is
        // captured by copy; `what` would otherwise be gone by the time the second step reads it.
        s.Then([&, c] {
             SetWindowTextA(edit(), c.before);
             SendMessageA(edit(), EM_SETSEL, c.from, static_cast<LPARAM>(c.to));
             target::Paste(c.payload);
         }).Then([&, c, what] {
            ExpectText(edit(), c.after, what);
            ExpectSelection(edit(), c.caret, c.caret, what);
        });
    }
    s.Run();
}

CONTRACT_CHECK(PasteLimit, "a paste stops at the edit's limit of 30,000 characters") {
    Session s(IDD_MAIN);
    const auto edit = [&s] { return s.Item(IDC_ATTENUATION); };
    s.Then([&] {
         SetWindowTextA(edit(), "5");
         SendMessageA(edit(), EM_SETSEL, 0, -1);
         // The whole text is selected, so the "5" makes room for its replacement: the edit takes
         // the first 30,000 of the 40,000 characters and drops the rest, rather than refusing the
         // paste.
         target::Paste(std::string(40000, '1'));
     })
        .Then([&] {
            ExpectEq(GetWindowTextLengthA(edit()), 30000, "40,000 pasted over the whole text");
            // The caret goes to the start, where one more character would show twice, in the
            // length and in a caret moved to 1.
            SendMessageA(edit(), EM_SETSEL, 0, 0);
            target::Paste("9");
        })
        .Then([&] {
            ExpectEq(GetWindowTextLengthA(edit()), 30000, "a paste into a full edit");
            ExpectSelection(edit(), 0, 0, "a paste into a full edit");
        });
    s.Run();
}

CONTRACT_CHECK(Undo, "undo has one level, and undoing again redoes") {
    Session s(IDD_MAIN);
    const auto edit = [&s] { return s.Item(IDC_ATTENUATION); };
    s.Then([&] {
         SetWindowTextA(edit(), "5");
         SendMessageA(edit(), EM_SETSEL, 0, -1);
     })
        .Key(kVkMinus)
        .Key('3')
        .Then([&] { ExpectText(edit(), "-3", "\"-3\" typed over \"5\""); })
        .Key('Z', {.control = true})
        .Then([&] {
            // The "-" that replaced the selected "5" and the "3" after it are one unit of undo, so
            // a single Ctrl+Z goes from "-3" back to "5".
            ExpectText(edit(), "5", "Ctrl+Z");
            ExpectSelection(edit(), 0, 1, "Ctrl+Z selects what it put back");
        })
        .Key('Z', {.control = true})
        .Then([&] {
            ExpectText(edit(), "-3", "Ctrl+Z again redoes");
            ExpectSelection(edit(), 0, 2, "Ctrl+Z again");
        })
        .Key('Z', {.control = true})
        .Then([&] { ExpectText(edit(), "5", "Ctrl+Z a third time"); })
        .Key('Y', {.control = true})
        .Then([&] { ExpectText(edit(), "5", "Ctrl+Y redoes nothing"); })
        .Key('Z', {.shift = true, .control = true})
        .Then([&] {
            ExpectText(edit(), "-3", "Ctrl+Shift+Z undoes as Ctrl+Z");
            // The same text is set again on purpose: the undo before this left "5" to go back to,
            // so a Ctrl+Z that still changes the text would show that setting a text had not
            // emptied the undo buffer.
            SetWindowTextA(edit(), "-3");
        })
        .Key('Z', {.control = true})
        .Then([&] {
            ExpectText(edit(), "-3", "Ctrl+Z right after a set text");
            SendMessageA(edit(), EM_SETSEL, 2, 2);
        })
        .Key('1')
        .Key('2')
        .Key(kVkBack)
        .Key('Z', {.control = true})
        .Then([&] {
            // Typing 1 and 2 made "-312" and Backspace made "-31". Undo brings back the deleted
            // "2" alone; the typing before it is no longer in the one level there is.
            ExpectText(edit(), "-312", "Ctrl+Z after typing, then Backspace");
            SetWindowTextA(edit(), "5");
            SendMessageA(edit(), EM_SETSEL, 0, -1);
            target::Paste("-2");
        })
        .Key('Z', {.control = true})
        .Then([&] { ExpectText(edit(), "5", "Ctrl+Z after a paste"); });
    s.Run();
}

CONTRACT_CHECK(EditCtrlKeys, "Ctrl+Backspace and Ctrl+A do nothing; Ctrl+arrows move by words") {
    Session s(IDD_MAIN);
    const auto edit = [&s] { return s.Item(IDC_ATTENUATION); };
    s.Then([&] {
         SetWindowTextA(edit(), "-3 dB");
         SendMessageA(edit(), EM_SETSEL, 5, 5);
     })
        .Key(kVkBack, {.control = true})
        .Then([&] {
            ExpectText(edit(), "-3 dB", "Ctrl+Backspace at the end");
            ExpectSelection(edit(), 5, 5, "Ctrl+Backspace at the end");
            // The caret is put inside the text, so that a Ctrl+A which selected everything would
            // show as 0..5 instead of 2..2.
            SendMessageA(edit(), EM_SETSEL, 2, 2);
        })
        .Key('A', {.control = true})
        .Then([&] {
            ExpectSelection(edit(), 2, 2, "Ctrl+A");
            SendMessageA(edit(), EM_SETSEL, 0, 0);
        })
        .Key(kVkRight, {.control = true})
        .Then([&] { ExpectSelection(edit(), 3, 3, "Ctrl+Right from the start"); })
        .Key('X')
        .Then([&] {
            // The "x" goes in at 3, directly before "dB", which confirms where Ctrl+Right stopped.
            // The text is now six characters long, hence the 6 as its end in the steps that
            // follow.
            ExpectText(edit(), "-3 xdB", "x typed after Ctrl+Right");
            SendMessageA(edit(), EM_SETSEL, 6, 6);
        })
        .Key(kVkLeft, {.control = true})
        .Then([&] { ExpectSelection(edit(), 3, 3, "Ctrl+Left from the end"); })
        .Key(kVkLeft, {.control = true})
        .Then([&] { ExpectSelection(edit(), 0, 0, "Ctrl+Left again"); })
        .Key(kVkRight, {.control = true})
        .Key(kVkRight, {.control = true})
        .Then([&] {
            ExpectSelection(edit(), 6, 6, "Ctrl+Right twice");
            // Spaces alone part the words here: "1.5-2,4" is one word of seven characters, the two
            // spaces are 7 and 8, and the next word starts at 9.
            SetWindowTextA(edit(), "1.5-2,4  x");
            SendMessageA(edit(), EM_SETSEL, 0, 0);
        })
        .Key(kVkRight, {.control = true})
        .Then([&] { ExpectSelection(edit(), 9, 9, "Ctrl+Right over punctuation"); });
    s.Run();
}

// The anchor stays at 5 while the caret moves: two steps left give 3..5, one step right gives
// 4..5. The typed "x" then replaces the "B" alone.
CONTRACT_CHECK(ShiftArrows, "Shift+arrows extend the selection from its anchor") {
    Session s(IDD_MAIN);
    const auto edit = [&s] { return s.Item(IDC_ATTENUATION); };
    s.Then([&] {
         SetWindowTextA(edit(), "-3 dB");
         SendMessageA(edit(), EM_SETSEL, 5, 5);
     })
        .Key(kVkLeft, {.shift = true})
        .Key(kVkLeft, {.shift = true})
        .Then([&] { ExpectSelection(edit(), 3, 5, "Shift+Left twice from the end"); })
        .Key(kVkRight, {.shift = true})
        .Then([&] { ExpectSelection(edit(), 4, 5, "then Shift+Right"); })
        .Key('X')
        .Then([&] { ExpectText(edit(), "-3 dx", "x typed over the selection"); });
    s.Run();
}

}  // namespace
}  // namespace contract
