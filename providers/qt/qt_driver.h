// The window model's driver for Qt 6 Widgets: a dialog is a top-level
// widget, a control a child widget of it (emulation/driver.h).
//
// Only what needs Qt is here: the widgets and how they look, the window
// manager's frame, key events turned into the model's key strokes, the
// nested event loop, the clipboard, Qt's accessibility. What the windows do
// is the model's.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "providers/emulation/driver.h"
#include "providers/emulation/window_model.h"
#include "providers/qt/modal_loop.h"

class QKeyEvent;
class QLineEdit;
class QPainter;
class QPaintEvent;
class QTextEdit;
class QPushButton;
class QWidget;

namespace qtwin {

class DialogWidget;
class GroupBoxWidget;
class LineEdit;
class StaticTextWidget;

// A dialog's Qt side.
struct NativeDialog final : emulation::NativeWindow {
    NativeDialog();
    ~NativeDialog() override;
    std::unique_ptr<DialogWidget> widget;
    QMargins frame;  // what the window manager adds around the client
    ModalLoop loop;
    bool iconicForTesting = false;
    std::unique_ptr<QPainter> painter;  // open inside a paint event, once painted on
};

// A control's Qt side: its widget, a child of the dialog's, and the part
// of it that the class's messages work on.
struct NativeControl final : emulation::NativeWindow {
    ~NativeControl() override;
    QPointer<QWidget> widget;
    LineEdit* line = nullptr;
    QTextEdit* multiLine = nullptr;
    QPushButton* push = nullptr;
    StaticTextWidget* label = nullptr;
    GroupBoxWidget* group = nullptr;
    bool settingText = false;  // the model sets the text: no edit to report
};

QWidget* WidgetOf(const emulation::Window& window);
DialogWidget* DialogWidgetOf(const emulation::Dialog& dialog);
// The control whose widget is or holds `widget`, or null.
emulation::Control* ControlOfWidget(const emulation::Dialog& dialog, const QWidget* widget);

// The key as the dialog manager's rules read it.
emulation::KeyStroke StrokeOf(const QKeyEvent* event);
// Routes the keys that reach `widget` (a control's widget, or a part of it)
// through the dialog manager of `control`'s dialog before the widget sees them.
void RouteKeysToDialog(emulation::Control& control, QWidget* widget);

// The frame around a top-level window: Qt's once it knows it, else what the
// window manager announced (frame_extents.h).
QMargins FrameMarginsOf(const QWidget* window, const QMargins& announced);

// A label's lines as the model breaks its text, for its widget to draw.
QStringList LinesOf(const emulation::Control& control);

// The control's widget, made as its class and style ask (controls.cpp).
std::unique_ptr<NativeControl> CreateControlWidget(emulation::Control& control,
                                                   const emulation::DialogItemTemplate& item,
                                                   const emulation::ResourceFile& resources,
                                                   std::optional<emulation::Size>& pictureSize);

}  // namespace qtwin
