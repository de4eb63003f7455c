// How much the program's fields take, with real keys, as the real edit
// control does under Wine: 30,000 characters from the user, a paste keeping
// what fits, a longer text the program sets kept whole. And the widget's own
// undo history, which the program never uses, does not grow with the keys
// while the program's one level of undo works as before.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <string>

#include "res/resource.h"
#include "tests/qt/program.h"

namespace {

constexpr qsizetype kLimit = 30000;

// "-3 dB" and blanks: it reads as -3 dB however much of it a field keeps.
const QString& LongText() {
    static const QString text = QStringLiteral("-3 dB") + QString(40000 - 5, QLatin1Char(' '));
    return text;
}

// The caret `at` characters into the focused field, with the keys.
void CaretAt(Program& p, int at) {
    p.Key(Qt::Key_Home);
    for (int i = 0; i < at; ++i) p.Key(Qt::Key_Right);
}

// How many steps QLineEdit's own undo could take back (undoing them all).
int StepsInQtHistory(QLineEdit* edit) {
    int steps = 0;
    while (edit->isUndoAvailable() && steps < 100000) {
        edit->undo();
        ++steps;
    }
    return steps;
}

}  // namespace

TEST_F(Program, AFieldTakesThirtyThousandCharactersFromTheUser) {
    struct Case {
        const char* what;
        const char* before;  // typed over the field's text, the caret at its end
        bool selectAll;      // the paste replaces all of it
        QString want;
    };
    const Case cases[] = {
        {"a paste over the whole field keeps 30,000", "0", true, LongText().left(kLimit)},
        {"a paste after -1 keeps 29,998 of its characters", "-1", false,
         QStringLiteral("-1") + LongText().left(kLimit - 2)},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            QLineEdit* edit = Edit(IDC_ATTENUATION);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                Key(Qt::Key_A, Qt::AltModifier);
                Type(c.before);
                if (c.selectAll) Key(Qt::Key_A, Qt::AltModifier);
                QGuiApplication::clipboard()->setText(LongText());
                Key(Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(edit->text().size(), c.want.size());
                EXPECT_TRUE(edit->text() == c.want);
            }
            // Full: a key adds nothing, at the end or in the middle.
            Key(Qt::Key_A, Qt::AltModifier);
            Key(Qt::Key_V, Qt::ControlModifier);
            for (const bool atEnd : {true, false}) {
                SCOPED_TRACE(atEnd ? "at the end" : "after 2");
                if (atEnd)
                    Key(Qt::Key_End);
                else
                    CaretAt(*this, 2);
                Type("5");
                EXPECT_EQ(edit->text().size(), kLimit);
                EXPECT_EQ(Text(IDC_RESULT), "4.97");
            }
            // A longer text set by the program stays whole; the user can take
            // from it but add nothing while it is over the limit.
            const std::string longer = LongText().toStdString();
            SetWindowTextA(GetDlgItem(main, IDC_ATTENUATION), longer.c_str());
            EXPECT_EQ(edit->text().size(), LongText().size());
            Key(Qt::Key_End);
            Key(Qt::Key_Backspace);
            Type("5");
            EXPECT_EQ(edit->text().size(), LongText().size() - 1);
            Key(Qt::Key_A, Qt::AltModifier);
            Type("-3");
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text().size(), kLimit);
            EXPECT_EQ(Text(IDC_RESULT), "4.97");
            Key(Qt::Key_Escape);
        });
    Run();
}

TEST_F(Program, TheWidgetsOwnUndoHistoryDoesNotGrowWithTheKeys) {
    struct Case {
        const char* what;
        int caret;  // where the typing goes into "-1.5 dB"; -1: at the end
        int mostSteps;
    };
    const Case cases[] = {
        {"typing at the end leaves it empty", -1, 0},
        {"typing in the middle keeps at most 256 steps", 4, 256},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            QLineEdit* edit = Edit(IDC_ATTENUATION);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                Key(Qt::Key_A, Qt::AltModifier);
                Type("-1.5 dB");
                if (c.caret >= 0) CaretAt(*this, c.caret);
                for (int i = 0; i < 300; ++i) Type(i % 2 ? "\b" : "0");
                EXPECT_EQ(edit->text(), QStringLiteral("-1.5 dB"));
                EXPECT_EQ(edit->cursorPosition(), c.caret >= 0 ? c.caret : 7);
                EXPECT_LE(StepsInQtHistory(edit), c.mostSteps);
            }
            Key(Qt::Key_Escape);
        });
    Run();
}

TEST_F(Program, UndoTakesBackALongTypingWhereverTheCaretIs) {
    // 600 zeros typed into "-1.5 dB" as the program set it: one change for
    // the program's undo, however often the widget's history was dropped
    // meanwhile.
    const QString typed(600, QLatin1Char('0'));
    struct Case {
        const char* what;
        int caret;
        QString after;
    };
    const Case cases[] = {
        {"at the end", 7, QStringLiteral("-1.5 dB") + typed},
        {"in the middle", 2, QStringLiteral("-1") + typed + QStringLiteral(".5 dB")},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            QLineEdit* edit = Edit(IDC_ATTENUATION);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                Key(Qt::Key_A, Qt::AltModifier);
                SetWindowTextA(GetDlgItem(main, IDC_ATTENUATION), "-1.5 dB");  // no undo yet
                CaretAt(*this, c.caret);
                Type(typed.toLatin1().constData());
                EXPECT_EQ(edit->text(), c.after);
                EXPECT_EQ(edit->cursorPosition(), c.caret + typed.size());
                Key(Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(edit->text(), QStringLiteral("-1.5 dB"));
                EXPECT_EQ(Text(IDC_RESULT), Expected("-1.5 dB", "2"));
                Key(Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(edit->text(), c.after);
                EXPECT_EQ(Text(IDC_RESULT), Expected(c.after.toStdString(), "2"));
            }
            Key(Qt::Key_Escape);
        });
    Run();
}
