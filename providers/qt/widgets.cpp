/*
 * Passes the events of a dialog's window on to its dialog model, and paints labels, group boxes
 * and pictures by hand. Keys go to the model first and reach Qt's own handling only if the model
 * does not take them. The static widgets keep what they draw, repaint when their text changes, and
 * let mouse events fall through to the dialog widget beneath.
 */
#include "providers/qt/widgets.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "providers/emulation/window_model.h"
#include "providers/qt/qt_driver.h"

namespace qtwin {

// Only a reference is kept, so the dialog must outlive its widget.
DialogWidget::DialogWidget(emulation::Dialog& dialog, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), m_dialog(dialog) {}

bool DialogWidget::event(QEvent* event) {
    // Keys that reach the dialog itself (no control has the focus) get the
    // dialog manager first, Tab included.
    if (event->type() == QEvent::KeyPress) {
        if (m_dialog.OnKey(nullptr, StrokeOf(static_cast<QKeyEvent*>(event)))) return true;
    } else if (event->type() == QEvent::ShortcutOverride) {
        // Qt asks this before it matches shortcuts. Accepting makes the key arrive as a KeyPress,
        // which the branch above handles, instead of firing a shortcut.
        if (m_dialog.OnKey(nullptr, StrokeOf(static_cast<QKeyEvent*>(event)), true)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
    // The background is drawn already; the program's WM_PAINT draws on it.
    const QRect r = event->rect();
    // QRect::right() is the last pixel inside, while this rectangle ends just past it: 10 pixels
    // from 0 have right() 9 and are passed on as 10.
    m_dialog.OnPaint({{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, true});
    // A QPainter must not outlive the paint event, so one that is still open is closed here.
    m_dialog.Native<NativeDialog>().painter.reset();
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The window closes only when the program ends the dialog.
    event->ignore();
    m_dialog.OnCloseBox();
}

void DialogWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QPoint at = event->globalPosition().toPoint();
        m_dialog.OnSystemMenu({at.x(), at.y()}, true);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DialogWidget::changeEvent(QEvent* event) {
    // What the program paints can depend on whether the window is minimized, so a change of state
    // asks for a fresh paint.
    if (event->type() == QEvent::WindowStateChange) update();
    QWidget::changeEvent(event);
}

// The lines come already broken, so each is drawn with TextSingleLine. TextShowMnemonic in m_flags
// also records whether "&" is a mark, which SetText reads back.
StaticTextWidget::StaticTextWidget(QWidget* parent, const QString& text, const QStringList& lines,
                                   int alignment, bool prefix, int lineHeight)
    : QLabel(parent),
      m_flags(alignment | Qt::AlignTop | Qt::TextSingleLine | (prefix ? Qt::TextShowMnemonic : 0)),
      m_lineHeight(lineHeight) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // QLabel would otherwise take text that looks like HTML for rich text.
    setTextFormat(Qt::PlainText);
    SetText(text, lines);
}

// `text` goes to QLabel and `lines` are what is painted, so both must stand for the same text.
void StaticTextWidget::SetText(const QString& text, const QStringList& lines) {
    m_text = text;
    m_lines = lines;
    // QLabel's text, where "&" marks the mnemonic; with SS_NOPREFIX there is none.
    setText((m_flags & Qt::TextShowMnemonic)
                ? text
                : QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    update();
}

bool StaticTextWidget::event(QEvent* event) {
    // The dialog manager handles the mnemonic, as it does in Win32.
    if (event->type() == QEvent::Shortcut) return true;
    return QLabel::event(event);
}

void StaticTextWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    int top = 0;
    for (const QString& line : m_lines) {
        painter.drawText(QRect(0, top, width(), m_lineHeight), m_flags, line);
        top += m_lineHeight;
    }
}

GroupBoxWidget::GroupBoxWidget(QWidget* parent, const QString& text)
    : QWidget(parent), m_text(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupBoxWidget::SetText(const QString& text) {
    m_text = text;
    update();
}

void GroupBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Half a line down, so that the caption sits centred on the top line of the frame: with a
    // height of 16 the frame starts at 8.
    const int top = metrics.height() / 2;
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // The etch: a dark line with a light one just inside and below it.
    const QRect frame(0, top, width() - 2, height() - top - 2);
    painter.setPen(dark);
    // drawRect covers one pixel more than the rectangle's size. In a widget 100 wide the dark
    // frame spans 0 to 98, and the light one, shifted by 1, ends at 99, the last pixel.
    painter.drawRect(frame);
    painter.setPen(light);
    painter.drawRect(frame.translated(1, 1));
    if (m_text.isEmpty()) return;
    const int x = metrics.averageCharWidth() + 2;
    // The mark "&" is not drawn, so it is left out of the measured width; the 4 extra pixels leave
    // 2 on each side of the centred text.
    const QRect caption(x, 0,
                        metrics.horizontalAdvance(QString(m_text).remove(QLatin1Char('&'))) + 4,
                        metrics.height());
    // Wipes the frame behind the caption, so it must come after the frame and before the text.
    painter.fillRect(caption, palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, m_text);
}

PictureWidget::PictureWidget(QWidget* parent, const QImage& image)
    : QWidget(parent), m_image(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

}  // namespace qtwin
