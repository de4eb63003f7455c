// The provider's dialog manager under a dialog procedure of the test's own,
// on the program's two templates: what reaches the procedure, and when.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <vector>

#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/script.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::WidgetOf;

// A message as the procedure got it. The parameters stay raw, and the tests unpack them with
// LOWORD and HIWORD or cast them to handles.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every message; ends the dialog on IDOK and IDCANCEL unless the
// test's own handler takes the message first.
struct Recorder {
    // In order of arrival. A nested dialog that runs on RecordingProc adds its messages here too.
    std::vector<Message> log;
    // Called once the message is logged. When it returns true, the value it stored is the
    // procedure's result; when it returns false, the stored value is dropped and the defaults
    // apply.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, INT_PTR*)> handler;
    // The first dialog to send WM_INITDIALOG. A nested one does not replace it, and it stays set
    // after the dialog has ended, so a recorder serves one dialog run.
    HWND dialog = nullptr;
    // The answer to WM_INITDIALOG: TRUE lets the dialog manager set the focus, FALSE tells it not
    // to.
    BOOL focusDefault = TRUE;

    // BN_CLICKED is 0, so asking for it also finds commands that come from a key or a menu without
    // any control.
    std::vector<Message> Commands(WORD code) const {
        std::vector<Message> out;
        for (const Message& m : log)
            if (m.message == WM_COMMAND && HIWORD(m.wParam) == code) out.push_back(m);
        return out;
    }
    // The log less WM_PAINT, which the window system may ask for at any time.
    std::vector<Message> Unpainted() const {
        std::vector<Message> out;
        for (const Message& m : log)
            if (m.message != WM_PAINT) out.push_back(m);
        return out;
    }
    // Called just before an action, so that the checks after it see the messages of that action
    // alone.
    void Clear() { log.clear(); }
};
// A dialog procedure is a plain function and can't capture anything, so it finds its recorder
// here. It must point to a living Recorder for as long as a dialog runs on RecordingProc.
Recorder* g_recorder = nullptr;

INT_PTR CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Recorder& r = *g_recorder;
    // Logged before the handler runs: a handler may open a modal box and return only when that has
    // closed, and the box's messages would otherwise stand before the one that opened it.
    r.log.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG && r.dialog == nullptr) r.dialog = hWnd;
    INT_PTR result = FALSE;
    if (r.handler && r.handler(hWnd, message, wParam, lParam, &result)) return result;
    if (message == WM_INITDIALOG) return r.focusDefault;
    // The button's ID becomes the dialog's result, which is why tests expect IDOK or IDCANCEL from
    // Run without calling EndDialog.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hWnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Runs a dialog template on RecordingProc while a script acts from inside its modal loop. Tests
// that open several dialogs bring their own Recorder and Script for them and point g_recorder
// there.
class DialogManager : public ::testing::Test {
  protected:
    void SetUp() override { g_recorder = &recorder; }
    // Also clears a pointer to a Recorder local to the test, which is gone by now.
    void TearDown() override { g_recorder = nullptr; }

    // Runs template `id` with the script; the dialog's result.
    INT_PTR Run(int id, LPARAM initParam = 0) {
        // The script must be started first, because DialogBoxParamA returns only when the dialog
        // has ended.
        script.Start();
        const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id),
                                               nullptr, &RecordingProc, initParam);
        // Catches a dialog that ended before all the steps had their turn, whose checks would
        // otherwise be skipped unnoticed.
        EXPECT_TRUE(script.Finished());
        return result;
    }
    // False while another dialog is active over the first one, so a step waiting for it does not
    // run too early.
    bool Up() const {
        return recorder.dialog != nullptr && qtwin::testing::ActiveDialog() == recorder.dialog;
    }
    HWND Item(int id) const { return GetDlgItem(recorder.dialog, id); }
    // Asks the window for its focus widget, not the application, so the answer does not depend on
    // the window system having made the window active.
    QWidget* Focus() const { return WidgetOf(recorder.dialog)->focusWidget(); }
    int FocusId() const { return qtwin::testing::ControlId(qtwin::testing::HandleOf(Focus())); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), static_cast<Qt::Key>(key), mods);
    }
    // The count leaves out the terminating null, so the buffer holds up to 255 characters of text.
    std::string Text(int id) const {
        char buffer[256];
        const int n = GetWindowTextA(Item(id), buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    Recorder recorder;
    Script script;
};

}  // namespace

// 42 goes in as the parameter and must arrive as the lParam of WM_INITDIALOG; 7 goes to EndDialog
// and must come back as the result of Run.
TEST_F(DialogManager, InitDialogCarriesTheParameterAndFocusesTheFirstTabStop) {
    // Returns false after setting the text, so RecordingProc still answers TRUE and the dialog
    // manager sets the focus. The text is there before that, and the focus then selects it.
    recorder.handler = [](HWND h, UINT m, WPARAM, LPARAM, INT_PTR*) {
        if (m == WM_INITDIALOG) SetWindowTextA(GetDlgItem(h, IDC_ATTENUATION), "0");
        return false;
    };
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            ASSERT_FALSE(recorder.log.empty());
            // The first entry in the log, so nothing may reach the procedure ahead of
            // WM_INITDIALOG.
            const Message& init = recorder.log.front();
            EXPECT_EQ(init.message, static_cast<UINT>(WM_INITDIALOG));
            EXPECT_EQ(init.lParam, 42);
            // The wParam names the control about to get the focus, here the same one that has it
            // afterwards.
            EXPECT_EQ(reinterpret_cast<HWND>(init.wParam), Item(IDC_ATTENUATION));
            EXPECT_EQ(FocusId(), IDC_ATTENUATION);
            EXPECT_EQ(static_cast<QLineEdit*>(Focus())->selectedText(), QStringLiteral("0"));
            RECT client;
            GetClientRect(recorder.dialog, &client);
            // 214 x 149 units at 6 x 13 pixels a character.
            EXPECT_EQ(client.right, 321);
            // Four units across make one character width and eight down one height: 214 * 6 / 4 =
            // 321 and 149 * 13 / 8 = 242.125, which rounds to 242.
            EXPECT_EQ(client.bottom, 242);
            char title[32];
            GetWindowTextA(recorder.dialog, title, sizeof title);
            EXPECT_STREQ(title, "Tobrel");
            EndDialog(recorder.dialog, 7);
        });
    EXPECT_EQ(Run(IDD_MAIN, 42), 7);
}

// The same template is opened twice, with WM_INITDIALOG answered first TRUE and then FALSE.
TEST_F(DialogManager, AboutTemplateFocusesOkAndAFalseInitDialogFocusesNothing) {
    script.When(
        "the About box", [&] { return Up(); },
        [&] {
            EXPECT_EQ(FocusId(), IDOK);
            RECT client;
            GetClientRect(recorder.dialog, &client);
            EXPECT_EQ(client.right, 278);   // 185 units: 277.5 rounds up
            EXPECT_EQ(client.bottom, 283);  // 174 units: 282.75
            EndDialog(recorder.dialog, IDOK);
        });
    EXPECT_EQ(Run(IDD_ABOUT), IDOK);

    // The fixture's recorder already holds the first dialog and its script has run out, so the
    // second dialog gets a pair of its own.
    Recorder second;
    // Has to be set before the dialog is opened, since WM_INITDIALOG is sent while it is being
    // created.
    second.focusDefault = FALSE;
    g_recorder = &second;
    Script s2;
    s2.When(
        "the About box",
        [&] { return second.dialog && qtwin::testing::ActiveDialog() == second.dialog; },
        [&] {
            EXPECT_EQ(WidgetOf(second.dialog)->focusWidget(), nullptr);
            EndDialog(second.dialog, IDCANCEL);
        });
    s2.Start();
    // Opened without a module handle, unlike in Run; the program's template is found all the same.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), nullptr, &RecordingProc, 0),
              IDCANCEL);
    EXPECT_TRUE(s2.Finished());
}

// No script is needed, as no modal loop starts. The empty log shows that the procedure was not
// called even for WM_INITDIALOG.
TEST_F(DialogManager, MissingTemplateFails) {
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(4321), nullptr, &RecordingProc, 0), -1);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(DialogManager, EditsNotifyAfterEveryChangeOfText) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            const HWND edit = Item(IDC_ATTENUATION);
            // Checks the notifications since the last clearing, which must be exactly one
            // EN_UPDATE followed by one EN_CHANGE from this edit, then clears the log. Without the
            // clearing, the next call would find both changes together.
            auto expectUpdateThenChange = [&](const char* what) {
                std::vector<WORD> codes;
                for (const Message& m : recorder.log)
                    if (m.message == WM_COMMAND && LOWORD(m.wParam) == IDC_ATTENUATION) {
                        codes.push_back(HIWORD(m.wParam));
                        EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), edit) << what;
                    }
                EXPECT_EQ(codes, (std::vector<WORD>{EN_UPDATE, EN_CHANGE})) << what;
                recorder.Clear();
            };
            recorder.Clear();
            SetWindowTextA(edit, "-3");
            expectUpdateThenChange("set to different text");
            // Setting the text puts the caret in front of it.
            EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(edit))->cursorPosition(), 0);
            SetWindowTextA(edit, "-3");
            // The real single-line edit notifies even when the text stays the same.
            expectUpdateThenChange("set to the same text");

            QLineEdit* line = static_cast<QLineEdit*>(WidgetOf(edit));
            line->setFocus();
            // Behind the "-3", so the 5 makes "-35" and Backspace takes it away again. With the
            // caret still at 0, Backspace would change nothing and send nothing.
            line->setCursorPosition(2);
            QTest::keyClick(line, Qt::Key_5);
            expectUpdateThenChange("a typed character");
            QTest::keyClick(line, Qt::Key_Backspace);
            expectUpdateThenChange("a deletion");
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
            expectUpdateThenChange("an undo");
            QTest::keyClick(line, Qt::Key_Home);
            QTest::keyClick(line, Qt::Key_Backspace);  // nothing before the caret: no change
            EXPECT_TRUE(recorder.Commands(EN_UPDATE).empty());

            // Read-only: focusable, but typing changes nothing and tells nobody.
            QWidget* result = WidgetOf(Item(IDC_RESULT));
            result->setFocus();
            QTest::keyClicks(result, "12");
            EXPECT_TRUE(recorder.Commands(EN_UPDATE).empty());
            EXPECT_EQ(Text(IDC_RESULT), "");
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}

TEST_F(DialogManager, MultiLineEditSetByTextTellsNobody) {
    // As the real multi-line edit: no EN_UPDATE, no EN_CHANGE for a set text.
    script.When(
        "the About box", [&] { return Up(); },
        [&] {
            // Drops what opening the box logged, so the checks below concern WM_SETTEXT alone.
            recorder.Clear();
            SendMessageA(Item(IDC_NOTICE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo"));
            EXPECT_TRUE(recorder.Commands(EN_UPDATE).empty());
            EXPECT_TRUE(recorder.Commands(EN_CHANGE).empty());
            EXPECT_EQ(Text(IDC_NOTICE), "one\r\ntwo");
            // 3 + 2 + 3: the line break counts as two characters, CR and LF.
            EXPECT_EQ(SendMessageA(Item(IDC_NOTICE), WM_GETTEXTLENGTH, 0, 0), 8);
            EndDialog(recorder.dialog, IDOK);
        });
    Run(IDD_ABOUT);
}

// The positions are o0 n1 e2 CR3 LF4 t5 w6 o7, so 5 to 8 is "two". Were the break counted as one
// character, the same range would give "wo".
TEST_F(DialogManager, AMultiLineEditsSelectionCountsInItsCrLfText) {
    script.When(
        "the About box", [&] { return Up(); },
        [&] {
            const HWND notice = Item(IDC_NOTICE);
            SetWindowTextA(notice, "one\r\ntwo");
            struct Case {
                WPARAM start;
                LPARAM end;
                const char* copied;  // the clipboard holds lines ended by LF
            };
            // From 2 to 6 the selection spans the break and is copied with a bare LF. An end past
            // the text, 100, is cut to its length, and 0 with -1 selects everything.
            const Case cases[] = {
                {5, 8, "two"}, {0, 3, "one"}, {2, 6, "e\nt"}, {6, 100, "wo"}, {0, -1, "one\ntwo"}};
            for (const Case& c : cases) {
                // A known text first, so that a copy that did nothing shows up as "before" and not
                // as the previous case's text.
                QGuiApplication::clipboard()->setText(QStringLiteral("before"));
                SendMessageA(notice, EM_SETSEL, c.start, c.end);
                SendMessageA(notice, WM_COPY, 0, 0);
                EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied)
                    << c.start << "," << c.end;
            }
            EndDialog(recorder.dialog, IDOK);
        });
    Run(IDD_ABOUT);
}

TEST_F(DialogManager, SelectionThenCopyPutsTheSelectedTextOnTheClipboard) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            const HWND edit = Item(IDC_ATTENUATION);
            SetWindowTextA(edit, "abcdef");
            // The caret ends at the second position, even when it comes first.
            struct Case {
                WPARAM start;
                LPARAM end;
                const char* copied;
                int caret;
            };
            // {2, 4} and {4, 2} select the same "cd" but leave the caret at 4 and at 2. -1 and 100
            // both mean the end, 6.
            const Case cases[] = {
                {0, -1, "abcdef", 6}, {2, 4, "cd", 4}, {4, 2, "cd", 2}, {1, 100, "bcdef", 6}};
            for (const Case& c : cases) {
                QGuiApplication::clipboard()->setText(QStringLiteral("before"));
                SendMessageA(edit, EM_SETSEL, c.start, c.end);
                SendMessageA(edit, WM_COPY, 0, 0);
                EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied)
                    << c.start << "," << c.end;
                EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(edit))->cursorPosition(), c.caret);
            }
            // -1 drops the selection; copying nothing leaves the clipboard alone.
            SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
            // Put there after the selection is dropped, so the copy that follows has nothing to
            // take and would betray itself by emptying the clipboard.
            QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
            SendMessageA(edit, WM_COPY, 0, 0);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
            EXPECT_EQ(Text(IDC_ATTENUATION), "abcdef");
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}

TEST_F(DialogManager, TabMovesAmongTabStopsInTemplateOrderAndSelectsEdits) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            // Gives the second edit some text, so that the selection made on arriving by Tab can
            // be seen.
            SetWindowTextA(Item(IDC_INPUT_SWR), "2.5");
            // Starts from the attenuation, which has the focus first, and wraps round from Cancel
            // to it. The read-only result is a tab stop too.
            const int forward[] = {IDC_INPUT_SWR, IDC_RESULT, IDC_ABOUT, IDCANCEL, IDC_ATTENUATION};
            for (int id : forward) {
                Key(Qt::Key_Tab);
                EXPECT_EQ(FocusId(), id);
            }
            // One more Tab leaves the attenuation for the SWR field, which is also where the way
            // back starts.
            Key(Qt::Key_Tab);
            EXPECT_EQ(static_cast<QLineEdit*>(Focus())->selectedText(), QStringLiteral("2.5"));
            // Shift+Tab wraps as well, from the first tab stop to the last, Cancel.
            const int backward[] = {IDC_ATTENUATION, IDCANCEL, IDC_ABOUT, IDC_RESULT};
            for (int id : backward) {
                Key(Qt::Key_Tab, Qt::ShiftModifier);
                EXPECT_EQ(FocusId(), id);
            }
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}

// A label can't take the focus itself, so its letter leads to the tab stop after it in the
// template. The letter works with Alt anywhere, and alone just where the focused control takes no
// characters.
TEST_F(DialogManager, LabelMnemonicsFocusTheNextTabStop) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            recorder.Clear();
            Key(Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(FocusId(), IDC_INPUT_SWR);
            Key(Qt::Key_A, Qt::AltModifier);
            EXPECT_EQ(FocusId(), IDC_ATTENUATION);
            Key(Qt::Key_X, Qt::AltModifier);  // no such mnemonic
            EXPECT_EQ(FocusId(), IDC_ATTENUATION);
            // A letter with Alt that matches no label must not end up as text in the edit.
            EXPECT_EQ(Text(IDC_ATTENUATION), "");
            // On a button, which takes no characters, the letter alone will do.
            WidgetOf(Item(IDC_ABOUT))->setFocus();
            // The same letter that needed Alt in an edit, now pressed on the About button.
            Key(Qt::Key_S);
            EXPECT_EQ(FocusId(), IDC_INPUT_SWR);
            // In an edit the letter is typed.
            Key(Qt::Key_A);
            EXPECT_EQ(FocusId(), IDC_INPUT_SWR);
            EXPECT_EQ(Text(IDC_INPUT_SWR), "a");
            // The keys moved the focus away from a button and typed a letter, neither of which may
            // count as a click.
            EXPECT_TRUE(recorder.Commands(BN_CLICKED).empty());
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}

// Each case opens its dialog anew, focuses one control, presses one key and expects exactly one
// command, with the handle of the matching button if the dialog has one.
TEST_F(DialogManager, EnterGivesTheDefaultCommandAndEscapeCancel) {
    struct Case {
        int dialog;
        int focus;  // the control with the focus
        int key;
        int command;
        int lParamControl;  // 0: no control
    };
    // The main window has a Cancel button but no OK, so Escape brings a handle and Enter brings
    // none. The About box has OK but no Cancel, so there it is the other way round.
    const Case cases[] = {
        {IDD_MAIN, IDC_ATTENUATION, Qt::Key_Return, IDOK, 0},  // no default button, no OK
        {IDD_MAIN, IDC_RESULT, Qt::Key_Enter, IDOK, 0},
        {IDD_MAIN, IDC_ABOUT, Qt::Key_Return, IDC_ABOUT,
         IDC_ABOUT},  // a focused button is the default
        {IDD_MAIN, IDC_ATTENUATION, Qt::Key_Escape, IDCANCEL, IDCANCEL},
        {IDD_ABOUT, IDC_NOTICE, Qt::Key_Return, IDOK, IDOK},  // the default push button
        {IDD_ABOUT, IDC_ADDRESS, Qt::Key_Escape, IDCANCEL, 0},
        {IDD_ABOUT, IDC_COPY, Qt::Key_Return, IDC_COPY, IDC_COPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.dialog) + ", focus " + std::to_string(c.focus) +
                     ", key " + std::to_string(c.key));
        // A new recorder for every case, since one keeps the first dialog it saw and the step
        // waits for just that one.
        Recorder r;
        g_recorder = &r;
        Script s;
        s.When(
            "the dialog", [&] { return r.dialog && qtwin::testing::ActiveDialog() == r.dialog; },
            [&] {
                WidgetOf(GetDlgItem(r.dialog, c.focus))->setFocus();
                // Drops the messages of opening and of the focus change, so the key's command is
                // the single click left to count.
                r.Clear();
                QTest::keyClick(WidgetOf(r.dialog)->focusWidget(), static_cast<Qt::Key>(c.key));
                const auto clicks = r.Commands(BN_CLICKED);
                ASSERT_EQ(clicks.size(), 1u);
                EXPECT_EQ(LOWORD(clicks[0].wParam), c.command);
                // The lParam tells a button's command from one that the key gave by itself, which
                // has no control.
                EXPECT_EQ(reinterpret_cast<HWND>(clicks[0].lParam),
                          c.lParamControl ? GetDlgItem(r.dialog, c.lParamControl) : nullptr);
                // RecordingProc has already ended the dialog on IDOK and IDCANCEL. IDC_ABOUT and
                // IDC_COPY leave it open, and DialogBoxParamA would not return without this.
                if (qtwin::testing::ActiveDialog() == r.dialog) EndDialog(r.dialog, 99);
            });
        s.Start();
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(c.dialog), nullptr, &RecordingProc, 0);
        EXPECT_TRUE(s.Finished());
    }
}

// One close sets off a chain: the default for WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE, whose
// default sends the Cancel command, on which RecordingProc ends the dialog.
TEST_F(DialogManager, CloseBoxIsSystemCloseThenCloseThenCancel) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            recorder.Clear();
            WidgetOf(recorder.dialog)->close();
            std::vector<UINT> messages;
            for (const Message& m : recorder.log) messages.push_back(m.message);
            // The whole log is compared, so a further message between or after these three would
            // fail as well.
            EXPECT_EQ(messages, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_COMMAND}));
            EXPECT_EQ(recorder.log[0].wParam, static_cast<WPARAM>(SC_CLOSE));
            EXPECT_EQ(recorder.log[2].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            // The template has a Cancel button, so the command carries its handle although nobody
            // clicked it.
            EXPECT_EQ(reinterpret_cast<HWND>(recorder.log[2].lParam), Item(IDCANCEL));
        });
    EXPECT_EQ(Run(IDD_MAIN), IDCANCEL);
}

TEST_F(DialogManager, HandledSystemCloseKeepsTheDialog) {
    // Stores TRUE for every message but claims WM_SYSCOMMAND alone; for the others the stored
    // value is ignored and the defaults apply.
    recorder.handler = [](HWND, UINT m, WPARAM, LPARAM, INT_PTR* result) {
        *result = TRUE;
        return m == WM_SYSCOMMAND;
    };
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            // The chain stops at its first message, so no WM_CLOSE follows and the dialog stays
            // up.
            WidgetOf(recorder.dialog)->close();
            EXPECT_EQ(qtwin::testing::ActiveDialog(), recorder.dialog);
            EXPECT_TRUE(WidgetOf(recorder.dialog)->isVisible());
            // WM_CLOSE sent directly still gets the default processing.
            SendMessageA(recorder.dialog, WM_CLOSE, 0, 0);
        });
    // The WM_CLOSE sent directly went on to the Cancel command, which ended the dialog.
    EXPECT_EQ(Run(IDD_MAIN), IDCANCEL);
}

// The steps wait in turn for a dialog over the owner, for its end, for a message box and for its
// end. After each box the owner must be enabled again, with the same edit focused.
TEST_F(DialogManager, ModalBoxesDisableTheOwnerAndGiveItsFocusBack) {
    INT_PTR nested = 0;
    int boxResult = 0;
    // Both calls return only when their box has closed, so nested and boxResult are set by the
    // time the owner is active again.
    recorder.handler = [&](HWND h, UINT m, WPARAM w, LPARAM, INT_PTR*) {
        if (m == WM_COMMAND && LOWORD(w) == IDC_ABOUT) {
            // The nested dialog shares RecordingProc and the recorder, so Escape ends it through
            // the defaults, while recorder.dialog still means the owner.
            nested = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), h, &RecordingProc, 0);
            return true;
        }
        // The code 77 is the test's own, to keep this command apart from the notifications the
        // edit of the same ID sends.
        if (m == WM_COMMAND && LOWORD(w) == IDC_RESULT && HIWORD(w) == 77) {
            boxResult = MessageBoxA(h, "Text of the box", "Caption", MB_OK);
            return true;
        }
        return false;
    };
    QLineEdit* edit = nullptr;
    script
        .When(
            "the main window", [&] { return Up(); },
            [&] {
                SetWindowTextA(Item(IDC_ATTENUATION), "-3.5");
                edit = static_cast<QLineEdit*>(WidgetOf(Item(IDC_ATTENUATION)));
                edit->setFocus();
                // A caret inside the text: had the returning focus selected everything, as Tab
                // does, the caret would no longer be at 2.
                edit->setCursorPosition(2);
                // Does not return until the box is closed, so it has to be the last statement of
                // its step.
                SendMessageA(recorder.dialog, WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED), 0);
            })
        .When(
            "the About box over it",
            [&] { return qtwin::testing::ActiveDialog() != recorder.dialog; },
            [&] {
                EXPECT_FALSE(qtwin::testing::IsEnabled(recorder.dialog));
                QTest::keyClick(edit, Qt::Key_9);  // the disabled owner takes no keys
                EXPECT_EQ(Text(IDC_ATTENUATION), "-3.5");
                // Sent through the active dialog, because Focus would give the control of the
                // disabled owner.
                QTest::keyClick(WidgetOf(qtwin::testing::ActiveDialog())->focusWidget(),
                                Qt::Key_Escape);
            })
        .When(
            "the About box gone", [&] { return qtwin::testing::ActiveDialog() == recorder.dialog; },
            [&] {
                EXPECT_EQ(nested, IDCANCEL);
                EXPECT_TRUE(qtwin::testing::IsEnabled(recorder.dialog));
                EXPECT_EQ(Focus(), edit);
                EXPECT_EQ(edit->cursorPosition(), 2);
                SendMessageA(recorder.dialog, WM_COMMAND, MAKEWPARAM(IDC_RESULT, 77), 0);
            })
        .When(
            "the message box", [&] { return qtwin::testing::OpenMessageBox() != nullptr; },
            [&] {
                QWidget* box = qtwin::testing::OpenMessageBox();
                const HWND handle = qtwin::testing::MessageBoxHandle();
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
                char text[64] = {};
                // The message box keeps its text in a control with the ID 0xFFFF, which can be
                // read like any other.
                GetWindowTextA(GetDlgItem(handle, 0xFFFF), text, sizeof text);
                EXPECT_STREQ(text, "Text of the box");
                // One button, OK, and no warning sign without MB_ICONEXCLAMATION.
                EXPECT_EQ(qtwin::testing::Controls(handle).size(), 2u);
                EXPECT_NE(GetDlgItem(handle, IDOK), nullptr);
                EXPECT_FALSE(qtwin::testing::IsEnabled(recorder.dialog));
                QTest::keyClick(box, Qt::Key_Return);
            })
        .When(
            "the message box gone", [&] { return qtwin::testing::OpenMessageBox() == nullptr; },
            [&] {
                EXPECT_EQ(boxResult, IDOK);
                EXPECT_TRUE(qtwin::testing::IsEnabled(recorder.dialog));
                EXPECT_EQ(Focus(), edit);
                EndDialog(recorder.dialog, IDOK);
            });
    EXPECT_EQ(Run(IDD_MAIN), IDOK);
}

TEST_F(DialogManager, AMessageBoxOpensCentredOnTheWorkAreaWhereverItsOwnerIs) {
    // As USER32's message box: centred on the work area, not over the owner.
    // A long text, so that the box's final size differs from its first.
    const char* text =
        "Text of the box, long enough to be wrapped by the box at the width it takes.";
    // Opens the box from inside the procedure, as a program would, and lets all other messages go
    // to the defaults.
    recorder.handler = [&](HWND h, UINT m, WPARAM w, LPARAM, INT_PTR*) {
        if (m != WM_COMMAND || LOWORD(w) != IDC_RESULT || HIWORD(w) != 77) return false;
        MessageBoxA(h, text, "Caption", MB_OK);
        return true;
    };
    // The screen less what panels and task bars take up, which is the work area a message box is
    // centred on.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    auto box = [] { return qtwin::testing::OpenMessageBox(); };
    // Moves the owner and keeps its size, then opens the box. The call returns only once the box
    // has been closed by the next step.
    auto openBox = [&](int x, int y) {
        SetWindowPos(recorder.dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SendMessageA(recorder.dialog, WM_COMMAND, MAKEWPARAM(IDC_RESULT, 77), 0);
    };
    // A centre may be one pixel off, since an odd and an even length have no common middle pixel.
    // The Return at the end closes the box, which lets the next step run.
    auto expectCentred = [&] {
        // The frame counts too, as it is the whole window with its title bar that has to be
        // centred.
        const QRect shown = box()->frameGeometry();
        EXPECT_LE(std::abs(shown.center().x() - work.center().x()), 1)
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_LE(std::abs(shown.center().y() - work.center().y()), 1);
        EXPECT_TRUE(work.contains(shown));
        QTest::keyClick(box(), Qt::Key_Return);
    };
    // The owner stands near the top left corner first and then near the bottom right one, so a box
    // placed by its owner would miss the centre both times.
    script
        .When(
            "the main window", [&] { return Up(); }, [&] { openBox(40, 30); })
        .When(
            "the box", [&] { return box() != nullptr; }, expectCentred)
        .When(
            "the owner in the bottom right corner", [&] { return box() == nullptr; },
            [&] { openBox(work.right() - 60, work.bottom() - 40); })
        .When(
            "the box again", [&] { return box() != nullptr; }, expectCentred)
        .When(
            "the box gone", [&] { return box() == nullptr; },
            [&] { EndDialog(recorder.dialog, IDOK); });
    EXPECT_EQ(Run(IDD_MAIN), IDOK);
}

TEST_F(DialogManager, SystemMenuHoldsMoveCloseAndWhatIsAppended) {
    // The entries as text, with their mnemonics and the key after the tab, and "-" for a
    // separator.
    auto entries = [](QMenu* menu) {
        std::vector<std::string> out;
        for (QAction* a : menu->actions())
            out.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return out;
    };
    const std::vector<std::string> appended{"&Move", "&Close\tAlt+F4", "-", "&About Tobrel..."};
    auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    script
        .When(
            "the main window", [&] { return Up(); },
            [&] {
                const HMENU menu = GetSystemMenu(recorder.dialog, FALSE);
                ASSERT_NE(menu, nullptr);
                // The same handle again, so entries appended through one call are there for the
                // next.
                EXPECT_EQ(GetSystemMenu(recorder.dialog, FALSE), menu);
                EXPECT_EQ(GetSystemMenu(Item(IDC_ATTENUATION), FALSE), nullptr)
                    << "controls have none";
                EXPECT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
                EXPECT_TRUE(AppendMenuA(menu, MF_STRING, IDM_ABOUT, "&About Tobrel..."));
                // A right click on a label goes through it to the dialog.
                const QPoint label =
                    WidgetOf(recorder.dialog)
                        ->mapFromGlobal(WidgetOf(Item(IDC_RESULT))->mapToGlobal(QPoint(-20, 5)));
                // Sent to the native window and not to a widget, so Qt itself has to find what
                // lies under the point, 20 pixels left of the result field.
                QTest::mouseClick(WidgetOf(recorder.dialog)->windowHandle(), Qt::RightButton, {},
                                  label);
            })
        .When(
            "the menu from the mouse", [&] { return popup() != nullptr; },
            [&] {
                EXPECT_EQ(entries(popup()), appended);
                recorder.Clear();
                // A is the mnemonic of the appended "&About Tobrel..." entry.
                QTest::keyClick(popup(), Qt::Key_A);
            })
        .When(
            "the menu gone", [&] { return popup() == nullptr; },
            [&] {
                // Closing the menu may bring a repaint at any moment, so WM_PAINT is left out
                // before the first message is looked at.
                const std::vector<Message> log = recorder.Unpainted();
                ASSERT_FALSE(log.empty());
                EXPECT_EQ(log[0].message, static_cast<UINT>(WM_SYSCOMMAND));
                EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(IDM_ABOUT));
                // TRUE puts the menu back to its first state and returns null. The next menu
                // therefore lacks the separator and the About entry.
                EXPECT_EQ(GetSystemMenu(recorder.dialog, TRUE), nullptr);
                Key(Qt::Key_Space, Qt::AltModifier);
            })
        .When(
            "the menu from the keyboard", [&] { return popup() != nullptr; },
            [&] {
                EXPECT_EQ(entries(popup()), (std::vector<std::string>{"&Move", "&Close\tAlt+F4"}));
                recorder.Clear();
                // C picks "&Close", which ends the dialog, so no further step is needed.
                QTest::keyClick(popup(), Qt::Key_C);
            });
    EXPECT_EQ(Run(IDD_MAIN), IDCANCEL);
    // Close on the menu: the system command, whose default is WM_CLOSE, then Cancel.
    const std::vector<Message> log = recorder.Unpainted();
    // At least three, as messages that come after the Cancel command do not matter here.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].message, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_EQ(log[1].message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(log[2].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

TEST_F(DialogManager, WindowRectAndPositionAgree) {
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            RECT before;
            ASSERT_TRUE(GetWindowRect(recorder.dialog, &before));
            // SWP_NOSIZE makes the two zeros for width and height count for nothing; the
            // comparison with the first rectangle checks that.
            EXPECT_TRUE(
                SetWindowPos(recorder.dialog, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
            RECT after;
            GetWindowRect(recorder.dialog, &after);
            EXPECT_EQ(after.left, 100);
            EXPECT_EQ(after.top, 50);
            EXPECT_EQ(after.right - after.left, before.right - before.left);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
            RECT control;
            GetWindowRect(Item(IDC_ATTENUATION), &control);
            const QPoint client = WidgetOf(recorder.dialog)->mapToGlobal(QPoint(0, 0));
            // Measured from the client area's corner, not the frame's: 77 * 6 / 4 = 115.5, rounded
            // up to 116.
            EXPECT_EQ(control.left - client.x(), 116);  // 77 units
            // 22 * 13 / 8 = 35.75, which rounds to 36.
            EXPECT_EQ(control.top - client.y(), 36);    // 22 units
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN),
                      QGuiApplication::primaryScreen()->geometry().width());
            EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}

TEST_F(DialogManager, QueryDragIconReturnsTheProceduresValueAndPaintingNeedsAPaintEvent) {
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
    // The icon is stored for every message but claimed for WM_QUERYDRAGICON alone, so the rest get
    // their default answers.
    recorder.handler = [&](HWND, UINT m, WPARAM, LPARAM, INT_PTR* result) {
        *result = reinterpret_cast<INT_PTR>(icon);
        return m == WM_QUERYDRAGICON;
    };
    script.When(
        "the main window", [&] { return Up(); },
        [&] {
            // For this message the procedure's own return value must reach the sender whole, not
            // just as a sign that it was handled.
            EXPECT_EQ(SendMessageA(recorder.dialog, WM_QUERYDRAGICON, 0, 0),
                      reinterpret_cast<LRESULT>(icon));
            PAINTSTRUCT ps;
            EXPECT_EQ(BeginPaint(recorder.dialog, &ps), nullptr) << "outside a paint event";
            // With no paint event there is no device context, and drawing on a null one must
            // report failure.
            EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
            EXPECT_EQ(
                SendMessageA(recorder.dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)),
                0);
            // WM_SETICON returns the icon it replaces: 0 the first time, as none was set, and now
            // the one set just before.
            EXPECT_EQ(SendMessageA(recorder.dialog, WM_SETICON, ICON_BIG, 0),
                      reinterpret_cast<LRESULT>(icon));
            EndDialog(recorder.dialog, IDCANCEL);
        });
    Run(IDD_MAIN);
}
