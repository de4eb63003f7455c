// Text as the user enters it: typeset characters pasted or typed (an input
// method's full-width forms) read as the system's best fit makes them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <string>

#include "res/resource.h"
#include "tests/qt/program.h"

namespace {

// A key that brings `text`, as a keyboard layout or an input method sends it.
void KeyWithText(QWidget* widget, const QString& text) {
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

}  // namespace

TEST_F(Program, TypesetMinusAndFullWidthDigitsReadAsOnWindows) {
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Key(Qt::Key_S, Qt::AltModifier);
            Type("2");
            Key(Qt::Key_A, Qt::AltModifier);  // the attenuation's 0 selected
            QGuiApplication::clipboard()->setText(QStringLiteral(u"\u22123"));
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Text(IDC_ATTENUATION), "-3");
            EXPECT_EQ(Text(IDC_RESULT), "4.97");

            Key(Qt::Key_A, Qt::AltModifier);
            for (const QChar c : QStringLiteral(u"\uFF0D\uFF11\uFF0E\uFF15"))
                KeyWithText(Focus(), c);
            EXPECT_EQ(Text(IDC_ATTENUATION), "-1.5");
            EXPECT_EQ(Text(IDC_RESULT), Expected("-1.5", "2"));

            Key(Qt::Key_A, Qt::AltModifier);
            QGuiApplication::clipboard()->setText(QStringLiteral(u"\u2002\u2212\uFF13 dB"));
            Key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Text(IDC_ATTENUATION), " -3 dB");
            EXPECT_EQ(Text(IDC_RESULT), "4.97");
            Key(Qt::Key_Escape);
        });
    Run();
}
