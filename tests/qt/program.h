// The fixture of the tests that run the whole program: WinMain runs it as
// the start-up code would, while a script drives it from inside its modal
// loops with real key and mouse events, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>

#include "calc/swr.h"
#include "providers/qt/qtwin_testing.h"
#include "tests/qt/script.h"
#include "win32/win32.h"

class Program : public ::testing::Test {
  public:  // the steps of table-driven tests act through it
    int Run() {
        script.Start();
        char tail[] = "";
        const int rc = WinMain(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOWDEFAULT);
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(qtwin::testing::ActiveDialog(), nullptr) << "a dialog outlived the program";
        EXPECT_EQ(qtwin::testing::OpenMessageBox(), nullptr);
        return rc;
    }
    // The main window, once it is up and no box is over it.
    bool MainUp() {
        if (main == nullptr) main = qtwin::testing::ActiveDialog();
        return main != nullptr && qtwin::testing::ActiveDialog() == main &&
               qtwin::testing::OpenMessageBox() == nullptr &&
               QApplication::activePopupWidget() == nullptr;
    }
    bool AboutUp() const {
        return qtwin::testing::ActiveDialog() != nullptr && qtwin::testing::ActiveDialog() != main;
    }
    static std::string Text(HWND dialog, int id) {
        char buffer[512];
        const int n = GetWindowTextA(GetDlgItem(dialog, id), buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
    }
    std::string Text(int id) const { return Text(main, id); }
    QWidget* Focus() const {
        return qtwin::testing::WidgetOf(qtwin::testing::ActiveDialog())->focusWidget();
    }
    int FocusId() const { return qtwin::testing::ControlId(qtwin::testing::HandleOf(Focus())); }
    QLineEdit* Edit(int id) const {
        return static_cast<QLineEdit*>(qtwin::testing::WidgetOf(GetDlgItem(main, id)));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), static_cast<Qt::Key>(key), mods);
    }
    void Type(const char* text) { QTest::keyClicks(Focus(), QString::fromLatin1(text)); }
    static std::string Expected(const std::string& attenuation, const std::string& swr) {
        return std::string(ComputeAntennaSwr(attenuation.c_str(), swr.c_str()).m_strResult.View());
    }

    HWND main = nullptr;
    Script script;
};
