// Both dialogs' layout at whatever scale the run has (QT_SCALE_FACTOR): in
// device-independent pixels every control stands where the template puts it
// at 96 dpi, inside the client area, with its text fitting, and the pictures
// are drawn pixel for pixel at their own size, each pixel a square of device
// pixels. With TOBREL_SCREENSHOT_DIR set, each dialog is saved there as a PNG.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <string>

#include "providers/emulation/dialog_template.h"
#include "providers/emulation/embedded_res.h"
#include "providers/emulation/resource_file.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/qtwin_testing.h"
#include "res/resource.h"
#include "tests/qt/pixel_maps.h"
#include "tests/qt/program.h"
#include "tests/support/dialog_layout.h"
#include "win32/win32.h"

namespace {

using qtwin::testing::WidgetOf;
namespace win = emulation::win;

// 8-point MS Sans Serif at 96 dpi: 6 x 13 pixels a character, at any scale.
constexpr emulation::BaseUnits kUnits{6, 13};

emulation::DialogTemplate Template(int id) {
    emulation::ResourceFile module;
    EXPECT_TRUE(module.Load(emulation::EmbeddedResources()));
    const auto tpl = emulation::FindDialogTemplate(
        module, emulation::ResourceId::Ordinal(static_cast<std::uint16_t>(id)));
    EXPECT_TRUE(tpl.has_value()) << "template " << id;
    return tpl.value_or(emulation::DialogTemplate{});
}

double ScaleOfTheRun() {
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
               : 1.0;
}

std::string Str(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The picture drawn at its own size: each of its opaque pixels is a square
// of scale x scale device pixels of its colour (nearest neighbour, not blurred).
void ExpectDrawnPixelForPixel(QWidget* widget, const QImage& picture, double scale) {
    ASSERT_FALSE(picture.isNull());
    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.devicePixelRatio(), scale);
    ASSERT_EQ(shot.size(), picture.size() * scale);
    int wrong = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb want =
                picture.pixel(static_cast<int>(x / scale), static_cast<int>(y / scale));
            if (qAlpha(want) == 255 && shot.pixel(x, y) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "device pixels off the picture's";
}

// A label's text, wrapped as the label wraps it, inside the label.
void ExpectTextFitsLabel(QWidget* label, const QString& text, DWORD style) {
    const DWORD type = style & win::kSsTypeMask;
    const bool wrap = type == win::kSsLeft || type == win::kSsCenter || type == win::kSsRight;
    const QFontMetrics metrics(label->font(), label);
    const int flags = Qt::AlignLeft | Qt::AlignTop |
                      (wrap ? Qt::TextWordWrap : Qt::TextSingleLine) |
                      ((style & win::kSsNoPrefix) ? 0 : Qt::TextShowMnemonic);
    const QRect needed = metrics.boundingRect(label->rect(), flags, text);
    EXPECT_TRUE(label->rect().contains(needed))
        << "the text needs " << Str(needed) << " of " << Str(label->rect());
}

void ExpectTextFitsButton(QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QRect needed = button->fontMetrics().boundingRect(
        contents, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, button->text());
    EXPECT_TRUE(contents.contains(needed))
        << "the text needs " << Str(needed) << " of " << Str(contents);
}

void ExpectALineFitsEdit(QWidget* edit) {
    const int line = QFontMetrics(edit->font(), edit).height();
    if (auto* line_edit = qobject_cast<QLineEdit*>(edit)) {
        QStyleOptionFrame option;
        option.initFrom(line_edit);
        option.lineWidth = line_edit->hasFrame() ? 1 : 0;
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, line_edit);
        EXPECT_GE(contents.height(), line) << "a line in " << Str(contents);
    } else if (auto* text_edit = qobject_cast<QTextEdit*>(edit)) {
        EXPECT_GE(text_edit->viewport()->height(), 2 * line) << "at least two lines";
    }
}

// Every control of the dialog where the layout table puts it; the template
// gives only the styles that decide how a label's text wraps.
void ExpectLaidOutAsTheTemplate(HWND dialog, const layout::Dialog& layout) {
    const emulation::DialogTemplate tpl = Template(layout.id);
    QWidget* window = WidgetOf(dialog);
    const double scale = ScaleOfTheRun();
    EXPECT_EQ(window->devicePixelRatioF(), scale);
    const QRect client(QPoint(0, 0), window->size());
    EXPECT_EQ(client.size(), QSize(emulation::DluToPixelsX(layout.cx, kUnits),
                                   emulation::DluToPixelsY(layout.cy, kUnits)));
    const std::vector<HWND> controls = qtwin::testing::Controls(dialog);
    ASSERT_EQ(controls.size(), layout.controls.size());
    ASSERT_EQ(tpl.items.size(), layout.controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const layout::Control& control = layout.controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        QWidget* widget = WidgetOf(controls[i]);
        if (control.id != layout::kNoId) {
            EXPECT_EQ(qtwin::testing::ControlId(controls[i]), control.id);
        }
        QRect want = qtwin::DluRect(control.x, control.y, control.cx, control.cy, kUnits);
        const bool picture = control.picture != 0;
        if (picture) {
            // Shown at the picture's own size: the system icon size, or the bitmap's.
            const bool icon = control.picture == IDI_MAIN;
            const QImage image = ReadPixelMap(icon ? "antenna32.txt" : "picture.txt");
            want.setSize(icon ? QSize(32, 32) : QSize(46, 52));
            ExpectDrawnPixelForPixel(widget, image, scale);
        }
        EXPECT_EQ(Str(widget->geometry()), Str(want));
        EXPECT_TRUE(client.contains(widget->geometry())) << "inside the client area";

        char text[512];
        GetWindowTextA(controls[i], text, sizeof text);
        if (control.text != nullptr && control.cls != layout::kEdit) {
            EXPECT_STREQ(text, control.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(widget))
            ExpectTextFitsButton(button);
        else if (control.cls == layout::kEdit)
            ExpectALineFitsEdit(widget);
        else if (!picture && control.cls == layout::kStatic)
            ExpectTextFitsLabel(widget, QString::fromLatin1(text), tpl.items[i].style);
        else if (control.cls == layout::kButton)  // a group box's caption
            ExpectTextFitsLabel(widget, QString::fromLatin1(text), win::kSsLeftNoWordWrap);
    }
    const QString dir = qEnvironmentVariable("TOBREL_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        const QString file =
            QDir(dir).filePath(QStringLiteral("dialog%1-scale%2.png").arg(layout.id).arg(scale));
        EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
    }
}

}  // namespace

TEST_F(Program, BothDialogsKeepTheirLayoutAtTheScaleOfTheRun) {
    script
        .When(
            "the main window", [&] { return MainUp(); },
            [&] {
                ExpectLaidOutAsTheTemplate(main, layout::kMain);
                QTest::mouseClick(WidgetOf(GetDlgItem(main, IDC_ABOUT)), Qt::LeftButton);
            })
        .When(
            "the About box", [&] { return AboutUp(); },
            [&] {
                ExpectLaidOutAsTheTemplate(qtwin::testing::ActiveDialog(), layout::kAbout);
                Key(Qt::Key_Escape);
            })
        .When(
            "back in the main window", [&] { return MainUp(); }, [&] { Key(Qt::Key_Escape); });
    Run();
}
