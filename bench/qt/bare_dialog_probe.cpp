// The yardstick for start-up: a bare Qt dialog with the same kinds and
// number of controls at the same size, built directly in code, with the
// first-paint probe. Its texts are placeholders.
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "bench/qt/first_paint_probe.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Needs the application object above, because the filter is installed on it, and must come
    // before exec() so that the first paint is seen. With no callback the process ends right after
    // the report.
    InstallFirstPaintProbe(nullptr);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare"));
    // The same size as X(214) by Y(149) in bare_dialog.cpp: (214 * 6 + 2) / 4 = 321 and (149 * 13
    // + 4) / 8 = 242, both rounded down.
    dialog.setFixedSize(321, 242);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    dialog.setFont(font);
    // Coordinates are the dialog's own, since group boxes and their contents are siblings. Each
    // group is created before its contents because Qt stacks later siblings on top.
    auto place = [](QWidget* w, int x, int y, int cx, int cy) { w->setGeometry(x, y, cx, cy); };
    place(new QGroupBox(QStringLiteral("Group one"), &dialog), 10, 10, 195, 100);
    place(new QLabel(QStringLiteral("First label text"), &dialog), 20, 35, 95, 30);
    place(new QLineEdit(QStringLiteral("0"), &dialog), 115, 35, 80, 22);
    place(new QLabel(QStringLiteral("Second label text"), &dialog), 20, 75, 95, 26);
    place(new QLineEdit(QStringLiteral("1"), &dialog), 115, 75, 80, 22);
    place(new QGroupBox(QStringLiteral("Group two"), &dialog), 10, 115, 195, 55);
    place(new QLabel(QStringLiteral("Third label"), &dialog), 20, 140, 95, 24);
    auto* readOnly = new QLineEdit(QStringLiteral("1.00"), &dialog);
    readOnly->setReadOnly(true);
    place(readOnly, 115, 140, 80, 22);
    auto* note = new QLabel(QStringLiteral("A longer note that wraps over several lines of the "
                                           "dialog, as long as the real one, more or less so."),
                            &dialog);
    note->setWordWrap(true);
    place(note, 10, 180, 300, 55);
    place(new QPushButton(QStringLiteral("One"), &dialog), 235, 10, 75, 22);
    place(new QPushButton(QStringLiteral("Two"), &dialog), 235, 36, 75, 22);
    QImage picture(46, 52, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    auto* pictureLabel = new QLabel(&dialog);
    pictureLabel->setPixmap(QPixmap::fromImage(picture));
    // Matches the 46 x 52 picture, so it shows whole and unscaled.
    place(pictureLabel, 267, 128, 46, 52);
    return dialog.exec();
}
