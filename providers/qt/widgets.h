// The Qt widgets that stand for a dialog's window and its static controls.
//
// Labels and pictures are drawn as the Win32 static control draws them and
// let the mouse through to the dialog, as a static without SS_NOTIFY does.
// The dialog's widget passes painting, closing, right clicks and keys that
// reach it to its Dialog.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace emulation {
class Dialog;
}

namespace qtwin {

class DialogWidget final : public QWidget {
  public:
    DialogWidget(emulation::Dialog& dialog, Qt::WindowFlags flags);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    emulation::Dialog& m_dialog;
};

// A label is a QLabel to assistive technology only: as the buddy of the edit
// it names, it gives the edit its labelled-by relation and its mnemonic. It
// draws itself, and its mnemonic is the dialog manager's, not Qt's shortcut.
// It draws the lines the model breaks its text into, one `lineHeight` apart.
class StaticTextWidget final : public QLabel {
  public:
    StaticTextWidget(QWidget* parent, const QString& text, const QStringList& lines, int alignment,
                     bool prefix, int lineHeight);
    void SetText(const QString& text, const QStringList& lines);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
    QStringList m_lines;
    int m_flags;
    int m_lineHeight;
};

// A group box: an etched frame whose top line the caption interrupts.
class GroupBoxWidget final : public QWidget {
  public:
    GroupBoxWidget(QWidget* parent, const QString& text);
    void SetText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_text;
};

class PictureWidget final : public QWidget {
  public:
    PictureWidget(QWidget* parent, const QImage& image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
};

}  // namespace qtwin
