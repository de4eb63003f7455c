// Paste and undo in the program's fields, with real keys, as in a Win32
// single-line edit: a paste takes the first line of the clipboard's text and
// nothing when the clipboard brings no text; Ctrl+Z undoes the last change
// and, pressed again, redoes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <string>

#include "res/resource.h"
#include "tests/qt/program.h"

namespace {

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace

// Each case pastes over the whole attenuation while the SWR stays 2, so the field ends up holding
// just what the paste took. A first line that is empty still replaces the selection and leaves the
// field empty, while a lone CR ends no line and stays in the text.
TEST_F(Program, APasteTakesTheFirstLineOfTheText) {
    struct Case {
        const char16_t* clipboard;
        const char* attenuation;
    };
    const Case cases[] = {
        {u"\n-3", ""},       {u"\r\n-3", ""},       {u"-3\r\n-5", "-3"},
        {u"-1.5\n", "-1.5"}, {u"-2\r-4", "-2\r-4"}, {u"-3 dB", "-3 dB"},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            // The SWR goes in first and serves every case; Alt+S selects what the field holds, so
            // the 2 replaces it.
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            for (const Case& c : cases) {
                const QString clip = QString::fromUtf16(c.clipboard);
                SCOPED_TRACE(clip.toStdString());
                Key(Qt::Key_A, Qt::AltModifier);  // all of the attenuation selected
                SetClipboard(clip);
                Key(Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(Text(IDC_ATTENUATION), c.attenuation);
                // The expected result comes from the program's own calculation, so this shows that
                // a paste refreshes the result, not that the arithmetic is right. The literal 2.00
                // below does not depend on that calculation.
                EXPECT_EQ(Text(IDC_RESULT), Expected(c.attenuation, "2"));
            }
            // "\n-3" gives 2.00, as on Windows: the first line is empty.
            Key(Qt::Key_A, Qt::AltModifier);
            SetClipboard(QStringLiteral("\n-3"));
            // Shift+Insert, the other paste key, follows the same rule as Ctrl+V.
            Key(Qt::Key_Insert, Qt::ShiftModifier);
            EXPECT_EQ(Text(IDC_RESULT), "2.00");
            // Escape closes the main window, which lets WinMain, and with it Run, return.
            Key(Qt::Key_Escape);
        });
    // Up to here the step is only queued. Run starts the script and then WinMain, so the cases,
    // captured by reference, have to live until it returns.
    Run();
}

// The 2 is selected before each paste, so a paste that took the missing text for an empty one
// would delete it and show at once.
TEST_F(Program, APasteThatBringsNoTextLeavesTheField) {
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            Key(Qt::Key_S, Qt::AltModifier);  // the 2 selected
            QGuiApplication::clipboard()->clear();
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Text(IDC_INPUT_SWR), "2");
            EXPECT_EQ(Edit(IDC_INPUT_SWR)->selectedText(), QStringLiteral("2"));
            EXPECT_EQ(Text(IDC_RESULT), "2.00");
            // Data, but no text.
            auto* picture = new QMimeData;
            // The clipboard now holds a format, but none that is text, which is a different state
            // from the cleared clipboard above.
            picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
            QGuiApplication::clipboard()->setMimeData(picture);
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Text(IDC_INPUT_SWR), "2");
            EXPECT_EQ(Text(IDC_RESULT), "2.00");
            Key(Qt::Key_Escape);
        });
    Run();
}

// The steps share one field, and each starts from the text and selection the one before left, so
// their order matters. Undo swaps the text with the one before the last change: from "-3" typed
// over "0", it gives "0", then "-3" again, and never anything older.
TEST_F(Program, UndoHasOneLevelAndUndoingAgainRedoes) {
    struct Step {
        const char* what;
        std::function<void(Program&)> act;
        const char* attenuation;
    };
    auto undo = [](Program& p) { p.Key(Qt::Key_Z, Qt::ControlModifier); };
    // Returns a step instead of pasting at once, so that it can stand in the table or be called
    // inside another step, as paste("5")(p).
    auto paste = [](const char* text) {
        return [text](Program& p) {
            SetClipboard(QString::fromLatin1(text));
            p.Key(Qt::Key_V, Qt::ControlModifier);
        };
    };
    // Alt+A both moves to the attenuation and selects all of it, so what comes next replaces the
    // text.
    auto selectAll = [](Program& p) { p.Key(Qt::Key_A, Qt::AltModifier); };
    const Step steps[] = {
        {"type -3 over the selected 0", [](Program& p) { p.Type("-3"); }, "-3"},
        {"undo: the typing goes as one change", undo, "0"},
        {"undo again: redone", undo, "-3"},
        // Undo leaves what it put back selected: End first.
        {"End, Backspace",
         [](Program& p) {
             p.Key(Qt::Key_End);
             p.Key(Qt::Key_Backspace);
         },
         "-"},
        {"type 1 where it deleted", [](Program& p) { p.Type("1"); }, "-1"},
        {"undo: Backspace and 1 are one change", undo, "-3"},
        {"undo again: redone, not further back", undo, "-1"},
        {"undo once more", undo, "-3"},
        {"no redo key", [](Program& p) { p.Key(Qt::Key_Y, Qt::ControlModifier); }, "-3"},
        {"Ctrl+Shift+Z undoes too, as Ctrl+Z",
         [](Program& p) { p.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, "-1"},
        {"over all of it, type -2 and paste 5 after it",
         [&](Program& p) {
             // Typing and pasting with no caret move between them join into one change: "-1"
             // becomes "-2", then "-25", and one undo goes back to "-1".
             selectAll(p);
             p.Type("-2");
             paste("5")(p);
         },
         "-25"},
        {"undo: typing and paste are one change", undo, "-1"},
        {"redo", undo, "-25"},
        {"paste -1.5 over all of it",
         [&](Program& p) {
             // Selecting all again starts a new change, so undoing this paste gives "-25" and not
             // the "-1" before it.
             selectAll(p);
             paste("-1.5")(p);
         },
         "-1.5"},
        {"undo the paste", undo, "-25"},
        {"redo it", undo, "-1.5"},
        {"End, Backspace twice",
         [](Program& p) {
             // End drops the selection that the redo left; otherwise the first Backspace would
             // delete the whole text. From "-1.5" the two take the 5 and the point.
             p.Key(Qt::Key_End);
             p.Key(Qt::Key_Backspace);
             p.Key(Qt::Key_Backspace);
         },
         "-1"},
        {"undo: both at once", undo, "-1.5"},
        {"Home, Delete twice",
         [](Program& p) {
             // Delete takes the characters after the caret, "-" and then "1", and the two count as
             // one change, like the Backspaces above.
             p.Key(Qt::Key_Home);
             p.Key(Qt::Key_Delete);
             p.Key(Qt::Key_Delete);
         },
         ".5"},
        {"undo: both at once", undo, "-1.5"},
        {"the program sets the text: nothing to undo",
         [](Program& p) { SetWindowTextA(GetDlgItem(p.main, IDC_ATTENUATION), "-6"); }, "-6"},
        {"undo does nothing", undo, "-6"},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            // Leaves the starting 0 selected, which the first step types over.
            Key(Qt::Key_A, Qt::AltModifier);
            for (const Step& s : steps) {
                SCOPED_TRACE(s.what);
                s.act(*this);
                EXPECT_EQ(Text(IDC_ATTENUATION), s.attenuation);
                // The result has to follow undo and redo too, and also texts that are only part of
                // a number, such as "-".
                EXPECT_EQ(Text(IDC_RESULT), Expected(s.attenuation, "2"));
            }
            Key(Qt::Key_Escape);
        });
    Run();
}

// The menu runs a loop of its own inside openMenu, so the script's next steps act while that call
// has not yet returned. That is why each step opens the menu as its last act, and the following
// one waits for the popup to appear or to be gone.
TEST_F(Program, TheEditsMenuPastesAndUndoesAlike) {
    auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    auto openMenu = [&] {
        QWidget* edit = Edit(IDC_ATTENUATION);
        // Sent as the keyboard's menu request, straight to the edit, so no mouse position or focus
        // change plays a part.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &event);  // the menu's loop runs inside
    };
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // Nothing is selected by hand here: the 0 is already selected when the window
                // opens, so the paste replaces it and gives "-3", not "-30".
                SetClipboard(QStringLiteral("-3\n-9"));
                openMenu();
            })
        .When(
            "the menu", [&] { return popup() != nullptr; },
            [&] {
                QStringList entries;
                for (QAction* a : popup()->actions())
                    entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                // The ampersands are compared too, as the keys P and U pressed below depend on
                // them.
                EXPECT_EQ(entries.join(QLatin1Char('|')),
                          QStringLiteral("&Undo|-|Cu&t|&Copy|&Paste|&Delete|-|Select &All"));
                QTest::keyClick(popup(), Qt::Key_P);
            })
        .When(
            "pasted", [&] { return popup() == nullptr && MainUp(); },
            [&] {
                EXPECT_EQ(Text(IDC_ATTENUATION), "-3");
                openMenu();
            })
        .When(
            "the menu again", [&] { return popup() != nullptr; },
            [&] { QTest::keyClick(popup(), Qt::Key_U); })
        .When(
            "undone", [&] { return popup() == nullptr && MainUp(); },
            [&] {
                // The menu's Undo takes back a paste made from the menu, down to the 0 the program
                // started with.
                EXPECT_EQ(Text(IDC_ATTENUATION), "0");
                Key(Qt::Key_Escape);
            });
    Run();
}
