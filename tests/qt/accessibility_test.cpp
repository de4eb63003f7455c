// What a screen reader learns of both dialogs through Qt's accessibility
// interface: every control's role, name and value, in template order.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/program.h"
#include "tests/support/equality_attenuation.h"
#include "tests/support/expected_texts.h"
#include "tobrel_homepage.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::WidgetOf;

// One row of the expected table. Role and name are compared in each row, value only where it is
// not null, and readOnly only where the role is EditableText. The value pointer is borrowed, so
// the string behind it must outlive the table.
struct Announced {
    QAccessible::Role role;
    std::string name;
    const char* value = nullptr;  // an edit's text; not asked of other controls
    bool readOnly = false;
};

// Turns a role into words so that a failed comparison prints something readable. The cases are the
// roles the tables use; another role comes out as "role " and its number, which still tells two
// roles apart.
std::string Name(QAccessible::Role role) {
    switch (role) {
        case QAccessible::StaticText:
            return "static text";
        case QAccessible::Grouping:
            return "grouping";
        case QAccessible::EditableText:
            return "editable text";
        case QAccessible::PushButton:
            return "push button";
        case QAccessible::Graphic:
            return "graphic";
        case QAccessible::Dialog:
            return "dialog";
        default:
            return "role " + std::to_string(static_cast<int>(role));
    }
}

// Goes from the window handle to the Qt widget and asks Qt for that widget's interface. Qt keeps
// the interface and returns the same one for the same widget, so callers don't delete it and may
// compare pointers to tell whether two interfaces mean the same control.
QAccessibleInterface* Interface(HWND window) {
    return QAccessible::queryAccessibleInterface(WidgetOf(window));
}

// Each control of `dialog`, in template order, against the table.
void ExpectAnnounced(HWND dialog, const std::vector<Announced>& table) {
    const std::vector<HWND> controls = qtwin::testing::Controls(dialog);
    // The loop indexes both lists with the same i, so a difference in length has to stop it here.
    // A failed ASSERT returns from this helper but not from the calling step, which still sends
    // its keys and clicks.
    ASSERT_EQ(controls.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Announced& want = table[i];
        // Counted from 1, unlike the indexes in the Labelled tables. The trace lasts for one pass
        // of the loop, so a failure names just the control it belongs to.
        SCOPED_TRACE("control " + std::to_string(i + 1) + ", " + want.name);
        QAccessibleInterface* iface = Interface(controls[i]);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(Name(iface->role()), Name(want.role));
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), want.name);
        // Null means the value is not compared, while an empty string would demand an empty value.
        if (want.value) {
            EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), want.value);
        }
        // The state flags are one-bit integer fields; bool() gives them the type of the table's
        // flag. For other roles a readOnly in the table would have no effect.
        if (want.role == QAccessible::EditableText) {
            EXPECT_EQ(bool(iface->state().readOnly), want.readOnly);
        }
        EXPECT_EQ(iface->parent(), Interface(dialog)) << "a child of its dialog";
    }
}

// Each of these labels stands twice in a table, as the name of the static text and as the name of
// the edit it labels. They are written as announced, without the mnemonic's ampersand.
constexpr char kAttenuationLabel[] = "Cable Attenuation (actual value in dB):";
constexpr char kSwrLabel[] = "Checked SWR at input of cable:";
constexpr char kResultLabel[] = "Actual antenna SWR:";
constexpr char kAddressLabel[] =
    "For more information on this topic, visit Ulvanter's homepage at this address:";

}  // namespace

// Three steps: check the main window's table and type into its fields, check the About box, then
// leave through the main window. Each step ends with the key or click that brings about the state
// the next one waits for.
TEST_F(Program, EveryControlIsAnnouncedWithItsRoleNameAndValue) {
    const std::string note =
        "Note: The cable attenuation (from 0 to -13 dB) and SWR at cable input (from 1.00 to 10)  "
        "are actual values vs. actual frequency and all others influenced factors. Use real "
        "(measured) data only! Unreal input data gives imaginary result.";
    // Declared outside the steps because it is filled in the About step, lends its characters to
    // that step's table, and is measured once more after Run().
    std::string notice;
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                QAccessibleInterface* window = Interface(main);
                ASSERT_NE(window, nullptr);
                EXPECT_EQ(Name(window->role()), Name(QAccessible::Dialog));
                EXPECT_EQ(window->text(QAccessible::Name).toStdString(), "Tobrel");
                // Twelve rows, with each label just ahead of the edit that takes its name. The
                // values are those the fields hold before anything is typed, and the result is the
                // one read-only field.
                ExpectAnnounced(main, {
                                          {QAccessible::Grouping, "Input"},
                                          {QAccessible::StaticText, kAttenuationLabel},
                                          {QAccessible::EditableText, kAttenuationLabel, "0"},
                                          {QAccessible::StaticText, kSwrLabel},
                                          {QAccessible::EditableText, kSwrLabel, "1"},
                                          {QAccessible::Grouping, "Result"},
                                          {QAccessible::StaticText, kResultLabel},
                                          {QAccessible::EditableText, kResultLabel, "1.00", true},
                                          {QAccessible::StaticText, note},
                                          {QAccessible::PushButton, "About"},
                                          {QAccessible::PushButton, "Exit"},
                                          {QAccessible::Graphic, ""},
                                      });
                // The values follow what the user types, and the result with them.
                Type("-3");
                // Tab takes the focus from the attenuation to the SWR field, passing over the
                // label between them, so the "2" lands there. The attenuation reads "-3" and not
                // "0-3" below: typing replaced the text it started with.
                Key(Qt::Key_Tab);
                Type("2");
                EXPECT_EQ(Interface(GetDlgItem(main, IDC_ATTENUATION))
                              ->text(QAccessible::Value)
                              .toStdString(),
                          "-3");
                EXPECT_EQ(
                    Interface(GetDlgItem(main, IDC_RESULT))->text(QAccessible::Value).toStdString(),
                    Expected("-3", "2"));
                // The focused field tells of the new result; the one before no longer does.
                EXPECT_EQ(Interface(GetDlgItem(main, IDC_INPUT_SWR))
                              ->text(QAccessible::Description)
                              .toStdString(),
                          std::string(kResultLabel) + " " + Expected("-3", "2"));
                // This field had the focus until the Tab, so an empty description here shows that
                // the result text moved on with the focus instead of staying on both fields.
                EXPECT_EQ(Interface(GetDlgItem(main, IDC_ATTENUATION))
                              ->text(QAccessible::Description)
                              .toStdString(),
                          "");
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                const HWND about = qtwin::testing::ActiveDialog();
                EXPECT_EQ(Interface(about)->text(QAccessible::Name).toStdString(), "About Tobrel");
                // Read from the control itself, so the table below checks that the accessible
                // value equals the control's text, whatever that text says. Its length is checked
                // at the end of the test.
                notice = Text(about, IDC_NOTICE);
                // The notice follows the OK button, which starts a group and is a
                // tab stop, so template order names nothing: the label just
                // above it does.
                ExpectAnnounced(
                    about, {
                               {QAccessible::StaticText, "Tobrel ver.1.0"},
                               {QAccessible::StaticText, "Copyright (C) 2026"},
                               {QAccessible::PushButton, "OK"},
                               {QAccessible::EditableText, "WARNINGS:", notice.c_str(), true},
                               {QAccessible::StaticText, "WARNINGS:"},
                               {QAccessible::StaticText, "Tobrel developers"},
                               {QAccessible::StaticText, kAddressLabel},
                               {QAccessible::EditableText, kAddressLabel, TOBREL_HOMEPAGE, true},
                               {QAccessible::PushButton, "Copy"},
                               {QAccessible::Graphic, ""},
                           });
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
    // The notice was compared with its own control's text, which would also match if both were
    // empty. The fixed length rules that out, and it shows that the About step was reached.
    EXPECT_EQ(notice.size(), 324u);
}

namespace {
// The one interface `iface` relates to by `relation`, or null.
QAccessibleInterface* Related(QAccessibleInterface* iface, QAccessible::Relation relation) {
    // No relation and several relations both give null, so a control with two labels fails the
    // comparison just as one with none does.
    const auto found = iface->relations(relation);
    return found.size() == 1 ? found[0].first : nullptr;
}

// Indexes count from 0 in the order of Controls(): {2, 1, "Alt+A"} says that the third control is
// an edit named by the second. An empty mnemonic means that the edit must offer no shortcut.
struct Labelled {
    int edit;   // index in template order
    int label;  // the label that names it
    const char* mnemonic;
};

// Each edit is labelled by its label, the label labels the edit, and the
// edit offers the label's mnemonic as its shortcut.
void ExpectLabelled(HWND dialog, const std::vector<Labelled>& table) {
    const std::vector<HWND> controls = qtwin::testing::Controls(dialog);
    for (const Labelled& want : table) {
        SCOPED_TRACE("edit " + std::to_string(want.edit + 1));
        QAccessibleInterface* edit = Interface(controls[static_cast<std::size_t>(want.edit)]);
        QAccessibleInterface* label = Interface(controls[static_cast<std::size_t>(want.label)]);
        ASSERT_NE(edit, nullptr);
        // The relation is checked from both ends: asked for Label the edit gives its label, and
        // asked for Labelled the label gives the edit back.
        EXPECT_EQ(Related(edit, QAccessible::Label), label);
        EXPECT_EQ(Related(label, QAccessible::Labelled), edit);
        EXPECT_EQ(edit->text(QAccessible::Accelerator).toStdString(), want.mnemonic);
    }
}
}  // namespace

TEST_F(Program, EditsAreLabelledByTheirLabelsAndOfferTheirMnemonics) {
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // The indexes are the row positions of the main window's table in the test above:
                // 2, 4 and 7 are the edits, each with its label one place before it. The result's
                // label has no mnemonic, hence the empty shortcut.
                ExpectLabelled(main, {{2, 1, "Alt+A"}, {4, 3, "Alt+S"}, {7, 6, ""}});
                // The note, the group boxes and the buttons label nothing.
                for (int other : {0, 5, 8, 9, 10})
                    EXPECT_TRUE(Interface(qtwin::testing::Controls(main)[other])
                                    ->relations(QAccessible::Labelled)
                                    .isEmpty());
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                // In {3, 4} the label comes after its edit, the case where the notice is named by
                // the text above it on screen; {7, 6} is the usual order.
                ExpectLabelled(qtwin::testing::ActiveDialog(), {{3, 4, ""}, {7, 6, ""}});
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); },
            [&] {
                // Alt+A still goes to the dialog manager, which selects the field's text.
                Key(Qt::Key_Tab);
                Key(Qt::Key_A, Qt::AltModifier);
                EXPECT_EQ(FocusId(), IDC_ATTENUATION);
                // Nothing is typed in this test, so the field still holds its starting "0", and a
                // selection of "0" is the whole text.
                EXPECT_EQ(Edit(IDC_ATTENUATION)->selectedText(), QStringLiteral("0"));
                Key(Qt::Key_Escape);
            });
    Run();
}

TEST_F(Program, ALabelsNewTextRenamesTheEditAfterIt) {
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            // The labels have no ids; the one before the result field is reached
            // through the template order.
            const std::vector<HWND> controls = qtwin::testing::Controls(main);
            ASSERT_EQ(controls.size(), 12u);
            // Fixes what the bare indexes mean: if 7 is the result field, then 6 is the label in
            // front of it. A control added to the template fails here or at the count above,
            // before the wrong label is renamed.
            ASSERT_EQ(controls[7], GetDlgItem(main, IDC_RESULT));
            // A doubled ampersand stands for a real one and a single one marks the mnemonic, so
            // "Antenna &&SWR &now:" is announced as "Antenna &SWR now:".
            SetWindowTextA(controls[6], "Antenna &&SWR &now:");
            EXPECT_EQ(Interface(controls[6])->text(QAccessible::Name).toStdString(),
                      "Antenna &SWR now:");
            // The edit itself was not touched: its name has to follow the label's current text.
            // The check after this one shows that another edit keeps its name.
            EXPECT_EQ(Interface(controls[7])->text(QAccessible::Name).toStdString(),
                      "Antenna &SWR now:");
            EXPECT_EQ(
                Interface(GetDlgItem(main, IDC_INPUT_SWR))->text(QAccessible::Name).toStdString(),
                kSwrLabel);
            Key(Qt::Key_Escape);
        });
    Run();
}

TEST_F(Program, AFieldsTextIsReadByCharacterWordAndLineUpToItsEnd) {
    // The range start to end belongs to the text at the offset, with end one past its last
    // character. In "-3 dB" the first word is 0 to 3, its trailing space included, and the second
    // is 3 to 5. Offset 5 lies behind the last character: by character it gives an empty text at
    // 5, by word it still gives "dB".
    struct Case {
        int offset;
        QAccessible::TextBoundaryType type;
        const char* at;
        int start, end;
        const char* before;
        const char* after;
    };
    // "-3 dB": two words in one line; the end belongs to the last word.
    const std::vector<Case> cases = {
        {0, QAccessible::CharBoundary, "-", 0, 1, "", "3"},
        {4, QAccessible::CharBoundary, "B", 4, 5, "d", ""},
        {5, QAccessible::CharBoundary, "", 5, 5, "B", ""},
        {1, QAccessible::WordBoundary, "-3 ", 0, 3, "", "dB"},
        {2, QAccessible::WordBoundary, "-3 ", 0, 3, "", "dB"},
        {5, QAccessible::WordBoundary, "dB", 3, 5, "-3 ", ""},
        {5, QAccessible::LineBoundary, "-3 dB", 0, 5, "", ""},
    };
    script.When(
        "the main window", [&] { return MainUp(); },
        [&] {
            Type("-3 dB");
            QAccessibleTextInterface* text =
                Interface(GetDlgItem(main, IDC_ATTENUATION))->textInterface();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->characterCount(), 5);
            EXPECT_EQ(text->cursorPosition(), 5);
            for (const Case& c : cases) {
                SCOPED_TRACE("offset " + std::to_string(c.offset) + ", boundary " +
                             std::to_string(static_cast<int>(c.type)));
                // No row expects -1, so a call that leaves the two untouched fails instead of
                // passing on numbers left from the row before.
                int start = -1, end = -1;
                EXPECT_EQ(text->textAtOffset(c.offset, c.type, &start, &end).toStdString(), c.at);
                // The range has to be checked before the next two calls, which write their own
                // ranges into the same variables.
                EXPECT_EQ(start, c.start);
                EXPECT_EQ(end, c.end);
                EXPECT_EQ(text->textBeforeOffset(c.offset, c.type, &start, &end).toStdString(),
                          c.before);
                EXPECT_EQ(text->textAfterOffset(c.offset, c.type, &start, &end).toStdString(),
                          c.after);
            }
            Key(Qt::Key_Escape);
        });
    Run();
}

namespace {
// Here id is the control's dialog identifier, looked up with GetDlgItem, and not a position in
// template order as in Labelled.
struct Button {
    int id;
    bool isDefault;
};

// Each push button's default state and its shortcut (none has a mnemonic).
void ExpectButtons(HWND dialog, const std::vector<Button>& table) {
    for (const Button& want : table) {
        SCOPED_TRACE("button " + std::to_string(want.id));
        QAccessibleInterface* button = Interface(GetDlgItem(dialog, want.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Name(button->role()), Name(QAccessible::PushButton));
        EXPECT_EQ(bool(button->state().defaultButton), want.isDefault);
        EXPECT_EQ(button->text(QAccessible::Accelerator).toStdString(), "");
    }
}
}  // namespace

// The About box is opened through the accessibility action instead of a mouse click, so reaching
// the second step proves that the action works.
TEST_F(Program, ButtonsTellTheirDefaultStateAndArePressedThroughTheirAction) {
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                // Neither button of the main window is the default one, while in the About box OK
                // is and Copy is not.
                ExpectButtons(main, {{IDC_ABOUT, false}, {IDCANCEL, false}});
                QAccessibleActionInterface* action =
                    Interface(GetDlgItem(main, IDC_ABOUT))->actionInterface();
                ASSERT_NE(action, nullptr);
                // Checked before use, since a press action that is not offered would otherwise
                // show up merely as an About box that never opens.
                ASSERT_TRUE(
                    action->actionNames().contains(QAccessibleActionInterface::pressAction()));
                action->doAction(QAccessibleActionInterface::pressAction());
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                ExpectButtons(qtwin::testing::ActiveDialog(), {{IDOK, true}, {IDC_COPY, false}});
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}

TEST_F(Program, TheMessageBoxIsAnAlertDescribedByItsText) {
    const std::string exactHalf = equality::AttenuationTextForSwr3();
    // An empty text would type nothing, and the step that waits for the alert would have nothing
    // to wait for, so the test stops before the script is built.
    ASSERT_FALSE(exactHalf.empty());
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                EXPECT_EQ(Interface(main)->text(QAccessible::Description).toStdString(), "");
                // The SWR goes in first and the attenuation second, so the pair that raises the
                // alert is complete only with the last character typed. Alt+A also selects the old
                // text, which the new one then replaces.
                Key(Qt::Key_S, Qt::AltModifier);
                Type("3");
                Key(Qt::Key_A, Qt::AltModifier);
                Type(exactHalf.c_str());
            })
        .When(
            "the alert", [&] { return qtwin::testing::OpenMessageBox() != nullptr; },
            [&] {
                // OpenMessageBox() already gives the widget, so Qt is asked directly; Interface()
                // starts from a window handle.
                QAccessibleInterface* box =
                    QAccessible::queryAccessibleInterface(qtwin::testing::OpenMessageBox());
                ASSERT_NE(box, nullptr);
                // Name() has no words for this role, so its numbered form is expected. Giving
                // AlertMessage a case there means changing this line too.
                EXPECT_EQ(Name(box->role()), "role " + std::to_string(QAccessible::AlertMessage));
                EXPECT_EQ(box->text(QAccessible::Name).toStdString(), "Tobrel");
                EXPECT_EQ(box->text(QAccessible::Description).toStdString(),
                          expected::kEquationAlert);
                // The warning sign is a picture without a name, as the logo.
                QAccessibleInterface* sign =
                    Interface(qtwin::testing::Controls(qtwin::testing::MessageBoxHandle())[0]);
                EXPECT_EQ(Name(sign->role()), Name(QAccessible::Graphic));
                EXPECT_EQ(sign->text(QAccessible::Name).toStdString(), "");
                // Return goes straight to the box's own widget and closes it, which lets the last
                // step find the main window up again.
                QTest::keyClick(qtwin::testing::OpenMessageBox(), Qt::Key_Return);
            })
        .When(
            "the alert dismissed", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}
