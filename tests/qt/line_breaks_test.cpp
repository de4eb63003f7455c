// Every static text of both dialogs breaks where Tobrel.EXE breaks it under
// Wine (tests/win/dialog_lines.txt, which tests/win/run.sh checks against
// USER32), at the scale of the run: read off the drawn pixels, each line one
// base-unit height below the last, its ink ending where its text ends. The
// About box's notice breaks as the real edit control does, in the lines its
// widget lays out and draws, while its text, a copy and its accessible text
// stay whole.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "providers/emulation/text_font.h"
#include "providers/emulation/text_layout.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/program.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::WidgetOf;

constexpr int kLine = 13;  // a line, in device-independent pixels
// Ends a line that USER32 draws only in part.
constexpr QChar kCut = QChar(0x2702);

// The statics' lines from the Wine measurement: dialog -> control index
// (1-based, template order) -> lines, each as far as USER32 draws it inside
// the static's width (the measurement's too), in the dialog font's widths,
// which tests/win/run.sh also checks: "WARNINGS:" shows no colon.
using Lines = std::map<int, std::map<int, QStringList>>;

Lines ExpectedLines() {
    QFile file(QStringLiteral(TOBREL_DIALOG_LINES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TOBREL_DIALOG_LINES;
    Lines lines;
    int dialog = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QLatin1String("# main window"))) dialog = IDD_MAIN;
        if (line.startsWith(QLatin1String("# About box"))) dialog = IDD_ABOUT;
        if (!line.startsWith(QLatin1String("static ")) && !line.startsWith(QLatin1String("edit ")))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        const int index = fields[1].toInt();
        const QString text = line.section(QLatin1Char(' '), 3);
        QStringList drawn = text.split(QLatin1Char('|'));
        if (fields[0] == QLatin1String("static")) {
            const int width = fields[2].toInt();
            for (QString& d : drawn) {
                const qsizetype whole = d.size();
                while (!d.isEmpty() &&
                       emulation::LineWidth(d.toLatin1().toStdString(), emulation::DialogTextFont(),
                                            false) > width)
                    d.chop(1);
                if (d.size() < whole) d += kCut;
            }
        }
        lines[dialog][index] = drawn;
    }
    return lines;
}

// For each band of one line height, the right end of its ink (in
// device-independent pixels), or -1 where the band has none. The last band
// may be cut short by the label's bottom ("SWR:" shows 11 of its 13 rows).
std::vector<int> InkEnds(QWidget* label) {
    const QImage shot = label->grab().toImage();
    const double scale = shot.devicePixelRatio();
    const int band = static_cast<int>(kLine * scale);
    std::vector<int> ends;
    for (int top = 0; top < shot.height(); top += band) {
        int end = -1;
        for (int y = top; y < std::min(top + band, shot.height()); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 128) end = std::max(end, x);
        ends.push_back(end < 0 ? -1 : static_cast<int>((end + 1) / scale));
    }
    return ends;
}

// The lines the notice's widget lays its document out in, and so draws.
QStringList LaidOutLines(const QTextEdit* edit) {
    QStringList lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines.append(
                block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()));
    }
    return lines;
}

void ExpectDrawnAs(HWND dialog, const std::map<int, QStringList>& expected) {
    const std::vector<HWND> controls = qtwin::testing::Controls(dialog);
    for (const auto& [index, lines] : expected) {
        if (index == IDC_NOTICE) continue;  // the notice, by its id: an edit, tested below
        SCOPED_TRACE("control " + std::to_string(index) + ": " +
                     lines.join(QLatin1Char('|')).toStdString());
        ASSERT_LE(static_cast<std::size_t>(index), controls.size());
        QWidget* label = WidgetOf(controls[static_cast<std::size_t>(index) - 1]);
        const QFontMetrics metrics(label->font(), label);
        const std::vector<int> ends = InkEnds(label);
        ASSERT_GE(ends.size(), static_cast<std::size_t>(lines.size()));
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (i >= static_cast<std::size_t>(lines.size())) {
                EXPECT_EQ(ends[i], -1) << "ink in band " << i << ", below the last line";
                continue;
            }
            QString shown = lines[static_cast<int>(i)];
            const bool cut = shown.endsWith(kCut);
            if (cut) shown.chop(1);
            shown = shown.trimmed();
            const int advance = metrics.horizontalAdvance(shown);
            // The ink ends within a pixel or two of the text's advance; of a
            // line drawn in part, nothing beyond it.
            EXPECT_NEAR(ends[i], advance, 2)
                << "line " << i << " \"" << shown.toStdString() << "\"";
            if (cut) {
                EXPECT_LE(ends[i], advance) << "line " << i << " cut at its edge";
            }
        }
    }
}

}  // namespace

TEST_F(Program, EveryStaticTextBreaksAsInTobrelExe) {
    const Lines lines = ExpectedLines();
    ASSERT_EQ(lines.size(), 2u);
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                ExpectDrawnAs(main, lines.at(IDD_MAIN));
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                ExpectDrawnAs(qtwin::testing::ActiveDialog(), lines.at(IDD_ABOUT));
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}

// The notice in the lines the real edit control shows (from its second line
// on, Qt's own wrapping breaks it elsewhere); Down moves the caret by those
// lines, and a selection across a break copies the text without one.
TEST_F(Program, TheNoticeBreaksAsInTobrelExeAndCopiesWhole) {
    const QStringList expected = ExpectedLines().at(IDD_ABOUT).at(IDC_NOTICE);
    ASSERT_GT(expected.size(), 2);
    QTextEdit* notice = nullptr;
    std::string text;
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] { QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton); })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                const HWND about = qtwin::testing::ActiveDialog();
                notice = qobject_cast<QTextEdit*>(WidgetOf(GetDlgItem(about, IDC_NOTICE)));
                ASSERT_NE(notice, nullptr);
                text = Text(about, IDC_NOTICE);
                EXPECT_EQ(LaidOutLines(notice), expected);
                EXPECT_EQ(QString::fromLatin1(text), expected.join(QString()));
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
                ASSERT_NE(accessible, nullptr);
                ASSERT_NE(accessible->textInterface(), nullptr);
                EXPECT_EQ(accessible->textInterface()->text(
                              0, accessible->textInterface()->characterCount()),
                          QString::fromLatin1(text));
                notice->setFocus(Qt::TabFocusReason);
                Key(Qt::Key_Home, Qt::ControlModifier);
                for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);  // "This |program"
                Key(Qt::Key_Down, Qt::ShiftModifier);
                Key(Qt::Key_C, Qt::ControlModifier);
            })
        .When(
            "the copy", [&] { return !QGuiApplication::clipboard()->text().isEmpty(); },
            [&] {
                // The caret went down to the second line ("commercial"),
                // about where it was on the first.
                const int end = notice->textCursor().position();
                EXPECT_EQ(notice->textCursor().anchor(), 5);
                EXPECT_GT(end, expected[0].size() + 2);
                EXPECT_LT(end, expected[0].size() + 8);
                EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
                          text.substr(5, static_cast<std::size_t>(end) - 5));
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    QGuiApplication::clipboard()->clear();
    Run();
}
