// The yardstick for the native program's figures: a bare Qt dialog with the
// same kinds and number of controls, the same font, window flags and layout
// in pixels as the program's main window, built directly in code. Its texts
// are placeholders; its result field follows the two inputs with the same
// formula and two decimals, so the same keys repaint it with the same digits.
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <cmath>

namespace {

// Dialog units to pixels for 6 x 13 pixel base units, rounded as MulDiv rounds.
int X(int dlu) { return (dlu * 6 + 2) / 4; }
int Y(int dlu) { return (dlu * 13 + 4) / 8; }

template <typename W>
W* Place(W* widget, int x, int y, int cx, int cy) {
    widget->setGeometry(X(x), Y(y), X(cx), Y(cy));
    return widget;
}

// A group box as an etched frame with its caption over the top line: Qt's
// own QGroupBox would make the Fusion style load every image plugin for its
// frame picture, which the program never does.
void PlaceGroup(QWidget* dialog, const QString& caption, int x, int y, int cx, int cy) {
    auto* label = Place(new QLabel(caption, dialog), x, y, cx, cy);
    label->setAutoFillBackground(true);
    label->adjustSize();
    label->move(label->x() + 8, label->y());
    auto* frame = Place(new QFrame(dialog), x, y, cx, cy);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    const int half = label->height() / 2;
    frame->setGeometry(frame->geometry().adjusted(0, half, 0, 0));
    label->raise();
}

QString Result(const QString& attenuationText, const QString& swrText) {
    const double swr = swrText.toDouble();  // anything but a number counts as 0
    const double attenuation = attenuationText.toDouble();
    if (swr < 1 || swr > 10 || attenuation > 0 || attenuation < -13)
        return QStringLiteral("Out of range");
    const double rho = (swr - 1) / (swr + 1);
    const double k = std::pow(10.0, attenuation * 0.1);
    return QString::number((k + rho) / (k - rho), 'f', 2);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("Bare"));
    dialog.setFixedSize(X(214), Y(149));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    dialog.setFont(font);
    // In the tab order of the program's controls.
    PlaceGroup(&dialog, QStringLiteral("Group one"), 7, 7, 130, 60);
    Place(new QLabel(QStringLiteral("First label, long enough to wrap:"), &dialog), 12, 22, 63, 18)
        ->setWordWrap(true);
    auto* attenuation = Place(new QLineEdit(QStringLiteral("0"), &dialog), 77, 22, 55, 14);
    Place(new QLabel(QStringLiteral("Second label that wraps:"), &dialog), 12, 47, 60, 16)
        ->setWordWrap(true);
    auto* swr = Place(new QLineEdit(QStringLiteral("1"), &dialog), 77, 47, 55, 14);
    PlaceGroup(&dialog, QStringLiteral("Group two"), 7, 72, 130, 35);
    Place(new QLabel(QStringLiteral("Third label text:"), &dialog), 12, 87, 64, 15);
    auto* result =
        Place(new QLineEdit(Result(attenuation->text(), swr->text()), &dialog), 77, 87, 55, 14);
    result->setReadOnly(true);
    QPalette onDialogColour = result->palette();  // as the program draws read-only fields
    onDialogColour.setColor(QPalette::Base, onDialogColour.color(QPalette::Window));
    result->setPalette(onDialogColour);
    Place(new QLabel(QStringLiteral("A longer note that wraps over several lines of the dialog, "
                                    "about as long as the real one, with a few more words in it "
                                    "so that it takes the same four lines or nearly so here."),
                     &dialog),
          7, 112, 200, 34)
        ->setWordWrap(true);
    Place(new QPushButton(QStringLiteral("One"), &dialog), 157, 7, 50, 14);
    Place(new QPushButton(QStringLiteral("Two"), &dialog), 157, 23, 50, 14);
    QImage picture(46, 52, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    auto* pictureLabel = Place(new QLabel(&dialog), 178, 79, 23, 26);
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
    pictureLabel->resize(picture.size());
    const auto update = [&] { result->setText(Result(attenuation->text(), swr->text())); };
    QObject::connect(attenuation, &QLineEdit::textChanged, update);
    QObject::connect(swr, &QLineEdit::textChanged, update);
    // The program starts with its first field focused and its text selected.
    attenuation->setFocus();
    attenuation->selectAll();
    return dialog.exec();
}
