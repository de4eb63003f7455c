/*
 * Carries out the emulation model's requests with Qt widgets: windows, controls, text, focus,
 * painting, menus and modal runs. The driver is installed during static initialisation, and the
 * model then calls it with its own objects, whose native parts lead to the widgets. Keys travel
 * the other way: a filter on a control's widget turns them into strokes and offers them to the
 * dialog before the widget sees them. Creating a dialog window also asks for its frame extents,
 * which placing and measuring it rely on until Qt knows the real frame.
 */
#include "providers/qt/qt_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>
#include <utility>

#include "providers/emulation/win32_styles.h"
#include "providers/qt/accessibility.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog_font.h"
#include "providers/qt/executable_module.h"
#include "providers/qt/frame_extents.h"
#include "providers/qt/interactive_move.h"
#include "providers/qt/line_edit.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;
using emulation::Control;
using emulation::Dialog;

// Destroying the widget and painter this owns needs their complete types, which are known here.
NativeDialog::NativeDialog() = default;
NativeDialog::~NativeDialog() = default;

// The pointer turns null if Qt has already deleted the widget along with its parent, and deleting
// null does nothing, so the widget is not deleted twice.
NativeControl::~NativeControl() { delete widget.data(); }

QWidget* WidgetOf(const emulation::Window& window) {
    // A window whose native part has not been made yet has no widget, so callers must expect null.
    if (!window.HasNative()) return nullptr;
    // The cast is there only to call AsControl on a const window; nothing is changed through it.
    if (const Control* control = const_cast<emulation::Window&>(window).AsControl())
        return control->Native<NativeControl>().widget;
    return window.Native<NativeDialog>().widget.get();
}

DialogWidget* DialogWidgetOf(const Dialog& dialog) {
    // Unlike WidgetOf, this does not check for a native part, so the dialog must already have one.
    return dialog.Native<NativeDialog>().widget.get();
}

Control* ControlOfWidget(const Dialog& dialog, const QWidget* widget) {
    if (widget == nullptr) return nullptr;
    for (const auto& c : dialog.Controls()) {
        const QWidget* w = c->Native<NativeControl>().widget;
        // The ancestor test counts a widget inside a control, such as the viewport of a text edit,
        // as that control. The dialog's own widget belongs to no control and gives null.
        if (w && (w == widget || w->isAncestorOf(widget))) return c.get();
    }
    return nullptr;
}

QMargins FrameMarginsOf(const QWidget* window, const QMargins& announced) {
    // Qt knows the frame of a framed window, and on some platforms of any
    // window; until then (a box is placed as it is being shown), what the
    // window manager said.
    const QRect frame = window->frameGeometry(), client = window->geometry();
    // Equal rectangles mean that Qt reports no frame, either because there is none or because it
    // is not known yet.
    if (frame == client) return announced;
    // A client from (100, 100) to (399, 299) in a frame from (95, 70) to (404, 304) gives 5 left,
    // 30 top, 5 right and 5 bottom. QRect's right and bottom are inclusive in both rectangles, so
    // the differences come out exact.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

namespace {

using emulation::Key;

RECT RectOf(const QRect& r) {
    // A RECT ends one past the last pixel while QRect::right() is the last pixel itself: left 10
    // and width 5 must give 15, not 14. Hence the sums with width and height.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Qt::WindowFlags DialogFlags(const emulation::DialogTemplate& tpl, bool owned) {
    // An owned dialog is a transient dialog window; one of its own (no owner,
    // or WS_EX_APPWINDOW) is an ordinary window with its own taskbar entry.
    Qt::WindowFlags flags =
        (owned && !(tpl.exStyle & win::kWsExAppWindow)) ? Qt::Dialog : Qt::Window;
    // Turns off Qt's default decorations, so that the window gets just the ones asked for below.
    flags |= Qt::CustomizeWindowHint;
    // WS_CAPTION is made of two bits, and one of them alone means a border without a title, so
    // both must be set.
    if ((tpl.style & win::kWsCaption) == win::kWsCaption)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    // In Win32 the close button comes with the system menu, so one style sets both hints.
    if (tpl.style & win::kWsSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tpl.style & win::kWsMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (tpl.style & win::kWsMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

Qt::FocusReason QtReason(emulation::FocusReason reason) {
    switch (reason) {
        case emulation::FocusReason::Tab:
            return Qt::TabFocusReason;
        case emulation::FocusReason::Backtab:
            return Qt::BacktabFocusReason;
        case emulation::FocusReason::Mnemonic:
            return Qt::ShortcutFocusReason;
        case emulation::FocusReason::Other:
            break;
    }
    return Qt::OtherFocusReason;
}

QPainter* PainterOf(Dialog& dialog) {
    NativeDialog& native = dialog.Native<NativeDialog>();
    // Opened by the first drawing call and then shared by the later ones, so that they paint in
    // order on one painter. Qt allows a painter on a widget only during its paint event, so the
    // drawing methods must be called from there.
    if (!native.painter) native.painter = std::make_unique<QPainter>(native.widget.get());
    return native.painter.get();
}

// Turns null when that control's widget is deleted, so a later announcement does not touch a dead
// widget.
QPointer<QWidget> g_announcing;  // the control whose description tells the last announcement

// Keys for a control go to its dialog's manager before the control sees them.
class DialogKeyFilter final : public QObject {
  public:
    explicit DialogKeyFilter(Control& control) : m_control(control) {}

  protected:
    // Qt sends ShortcutOverride ahead of the key press to ask whether the focused widget wants the
    // key for itself. The dialog is then only queried; it acts on the key when the press itself
    // arrives.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        const bool query = event->type() == QEvent::ShortcutOverride;
        if (!m_control.TopDialog().OnKey(&m_control, StrokeOf(static_cast<QKeyEvent*>(event)),
                                         query))
            return false;
        // Accepting the override makes Qt deliver the key as an ordinary press instead of running
        // a shortcut, and that press comes back through this filter.
        if (query) event->accept();
        // The dialog took the key, so the control's widget must not handle it as well.
        return true;
    }

  private:
    Control& m_control;
};

// Has no fields: what belongs to one window or control lives in its native part, reached through
// the model object passed in.
class QtDriver final : public emulation::Driver {
  public:
    const emulation::ResourceFile* Module(HINSTANCE instance) override {
        return ModuleFromHandle(instance);
    }
    RECT ScreenRect() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the rectangle is empty.
        return screen ? RectOf(screen->geometry()) : RECT{};
    }
    RECT WorkArea() override {
        // The screen less the panels and docks the desktop reserves.
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? RectOf(screen->availableGeometry()) : RECT{};
    }
    int IconSize() override { return 32; }

    std::unique_ptr<emulation::NativeWindow> CreateDialogWindow(
        Dialog& dialog, const emulation::DialogRequest& request,
        emulation::BaseUnits& units) override {
        QGuiApplication::setQuitOnLastWindowClosed(false);  // the program decides when it ends
        InstallAccessibility();
        const emulation::DialogTemplate& tpl = request.tpl;
        auto native = std::make_unique<NativeDialog>();
        native->widget =
            std::make_unique<DialogWidget>(dialog, DialogFlags(tpl, request.owner != nullptr));
        QWidget* widget = native->widget.get();
        const QFont font = tpl.hasFont
                               ? DialogFont(tpl.typeface, tpl.pointSize, tpl.weight, tpl.italic)
                               : DialogFont(u"", 8, 0, false);
        // The units go back to the caller and also set the window's size below, so the font has to
        // be settled before either.
        units = MeasureBaseUnits(font);
        widget->setFont(font);
        widget->setWindowTitle(FromUtf16(tpl.title));
        // Sized before the platform window exists, so that the window manager
        // learns the fixed size with the window.
        widget->setFixedSize(emulation::DluToPixelsX(tpl.cx, units),
                             emulation::DluToPixelsY(tpl.cy, units));
        widget->winId();  // the platform window, so that it can have a transient parent
        QWidget* owner = request.owner ? WidgetOf(*request.owner) : nullptr;
        // The transient link is made between platform windows, so both must exist; without an
        // owner the dialog stands alone.
        if (owner && widget->windowHandle() && owner->windowHandle())
            widget->windowHandle()->setTransientParent(owner->windowHandle());
        // Known now, so that the window can be placed frame and all before it is shown.
        native->frame = RequestFrameExtents(widget->windowHandle());
        // The dialog has no native part until the caller takes this one over, which is why the
        // steps above use the local widget and not DialogWidgetOf.
        return native;
    }
    void SetClientSize(Dialog& dialog, int width, int height) override {
        // A fixed size sets both minimum and maximum, so the user still cannot resize the window
        // after the program has.
        DialogWidgetOf(dialog)->setFixedSize(width, height);
    }
    emulation::Size ClientSize(const Dialog& dialog) override {
        const QSize size = DialogWidgetOf(dialog)->size();
        return {size.width(), size.height()};
    }
    RECT FrameRect(const Dialog& dialog) override {
        const QWidget* widget = DialogWidgetOf(dialog);
        // geometry() leaves the frame out, so the margins are added around it, from Qt or from
        // what the window manager announced.
        return RectOf(widget->geometry().marginsAdded(
            FrameMarginsOf(widget, dialog.Native<NativeDialog>().frame)));
    }
    void MoveFrame(Dialog& dialog, emulation::Point topLeft) override {
        QWidget* widget = DialogWidgetOf(dialog);
        // A shown window moves by its frame; one not yet shown is placed by its client.
        if (widget->isVisible()) {
            // move() counts the frame in, so the point is used as it is.
            widget->move(topLeft.x, topLeft.y);
            return;
        }
        const QMargins frame = FrameMarginsOf(widget, dialog.Native<NativeDialog>().frame);
        // setGeometry() leaves the frame out, so the client is shifted inwards: a frame at (100,
        // 100) with 5 on the left and 30 on top puts the client at (105, 130). The size stays as
        // it was.
        widget->setGeometry(QRect(QPoint(topLeft.x + frame.left(), topLeft.y + frame.top()),
                                  widget->geometry().size()));
    }
    emulation::Point ClientOrigin(const Dialog& dialog) override {
        const QPoint origin = DialogWidgetOf(dialog)->mapToGlobal(QPoint(0, 0));
        return {origin.x(), origin.y()};
    }
    void SetTitle(Dialog& dialog, std::u16string_view title) override {
        DialogWidgetOf(dialog)->setWindowTitle(FromUtf16(title));
    }
    void SetIcons(Dialog& dialog, HICON big, HICON small) override {
        QIcon windowIcon;
        // A handle without an icon adds no picture. If neither has one, the window is given an
        // empty icon, which replaces the one it had.
        if (const Icon* b = IconFromHandle(big)) windowIcon.addPixmap(QPixmap::fromImage(b->image));
        // The small icon is the handle's image at the small size.
        if (const Icon* s = IconFromHandle(small))
            windowIcon.addPixmap(QPixmap::fromImage(
                s->image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        DialogWidgetOf(dialog)->setWindowIcon(windowIcon);
    }
    bool IsIconic(const Dialog& dialog) override {
        // The flag lets a test present the dialog as minimized whatever the window system does.
        return dialog.Native<NativeDialog>().iconicForTesting ||
               DialogWidgetOf(dialog)->isMinimized();
    }
    void StartMove(Dialog& dialog) override { StartInteractiveMove(DialogWidgetOf(dialog)); }

    std::unique_ptr<emulation::NativeWindow> CreateControl(
        Control& control, const emulation::DialogItemTemplate& item,
        const emulation::ResourceFile& resources,
        std::optional<emulation::Size>& pictureSize) override {
        return CreateControlWidget(control, item, resources, pictureSize);
    }
    void MoveControl(Control& control, const RECT& r) override {
        // A RECT's right and bottom lie outside it, so plain differences are the width and height.
        if (QWidget* w = WidgetOf(control))
            w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void SetText(Control& control, std::u16string_view text) override {
        NativeControl& native = control.Native<NativeControl>();
        const QString q = FromUtf16(text);
        // Raised while the widgets change, because setting their text sends the same change
        // signals as typing does. It must cover every call below and be lowered after them.
        native.settingText = true;
        if (native.line) {
            // Not plain setText: this also empties Qt's history and adapts the length limit to a
            // longer text.
            native.line->SetTextEmptyingUndo(q);
        }
        if (native.multiLine) native.multiLine->setPlainText(q);
        if (native.push) native.push->setText(q);
        if (native.group) native.group->SetText(q);
        if (native.label) native.label->SetText(q, LinesOf(control));
        native.settingText = false;
    }
    void SetSelection(Control& control, int anchor, int caret) override {
        NativeControl& native = control.Native<NativeControl>();
        if (native.line) {
            // Equal ends mean a bare caret, and setting the position also clears any old
            // selection. Otherwise the length carries the direction: anchor 5 and caret 2 give -3,
            // which selects 2 to 5 with the caret at 2.
            if (anchor == caret)
                native.line->setCursorPosition(caret);
            else
                native.line->setSelection(anchor, caret - anchor);
        } else if (native.multiLine) {
            QTextCursor cursor = native.multiLine->textCursor();
            // The first call moves anchor and caret together, the second only the caret, so their
            // order decides which end is the anchor. The copy has no effect on the edit until it
            // is set back.
            cursor.setPosition(anchor);
            cursor.setPosition(caret, QTextCursor::KeepAnchor);
            native.multiLine->setTextCursor(cursor);
        }
    }
    std::pair<int, int> Selection(const Control& control) override {
        const NativeControl& native = control.Native<NativeControl>();
        if (native.line) {
            const int caret = native.line->cursorPosition();
            if (!native.line->hasSelectedText()) return {caret, caret};
            const int start = native.line->selectionStart(), end = native.line->selectionEnd();
            // Qt gives the selection in text order, without its direction. The caret sits at one
            // end, so the other is the anchor: start 2, end 5 and caret 2 give {5, 2}, in the
            // order SetSelection takes them.
            return {caret == start ? end : start, caret};
        }
        if (native.multiLine) {
            const QTextCursor cursor = native.multiLine->textCursor();
            return {cursor.anchor(), cursor.position()};
        }
        // Controls without editable text report an empty selection at 0.
        return {0, 0};
    }
    void SetDefaultLook(Control& control, bool isDefault) override {
        // Controls that are not push buttons have no default look, and the call passes them by.
        if (QPushButton* push = control.Native<NativeControl>().push) push->setDefault(isDefault);
    }
    void SetAccessible(Control& control, const emulation::AccessibleRecord& record) override {
        const Control* label = record.label;
        // The label is a control of the model and is handed on as its widget, or null when the
        // record names none.
        SetAccessibleRecord(WidgetOf(control), record, label ? WidgetOf(*label) : nullptr);
    }
    void SetAccessible(Dialog& dialog, const emulation::AccessibleRecord& record) override {
        SetAccessibleRecord(DialogWidgetOf(dialog), record, nullptr);
    }
    // A reader voices the changes of the focused control only: the
    // announcement is its description until the next one.
    void Announce(Control& control, std::u16string_view text) override {
        // The text goes to whichever widget of the dialog has the focus, which need not be the
        // control passed in. With no focus there, the announcement is dropped.
        QWidget* focus = DialogWidgetOf(control.TopDialog())->focusWidget();
        if (focus == nullptr) return;
        // Otherwise the control announced on earlier would keep the old text as its description
        // and have it read out when the focus returns.
        if (g_announcing && g_announcing != focus)
            g_announcing->setAccessibleDescription(QString());
        g_announcing = focus;
        focus->setAccessibleDescription(FromUtf16(text));
    }

    void SetFocus(Control& control, emulation::FocusReason reason) override {
        if (QWidget* w = WidgetOf(control)) w->setFocus(QtReason(reason));
    }
    Control* Focus(const Dialog& dialog) override {
        // focusWidget() remembers the dialog's focus even while another window is active. It may
        // be a part inside a control, which is why the control is looked up by ancestry.
        return ControlOfWidget(dialog, DialogWidgetOf(dialog)->focusWidget());
    }
    void Repaint(emulation::Window& window) override {
        // repaint() paints before it returns, where update() would only queue the painting for
        // later.
        if (QWidget* w = WidgetOf(window)) w->repaint();
    }
    void FillBackground(Dialog& dialog) override {
        const QWidget* widget = DialogWidgetOf(dialog);
        PainterOf(dialog)->fillRect(widget->rect(), widget->palette().color(QPalette::Window));
    }
    bool DrawIcon(Dialog& dialog, HICON icon, int x, int y, int size) override {
        const Icon* i = IconFromHandle(icon);
        // The result tells the caller whether anything was drawn; a handle without an icon leaves
        // the painter alone.
        if (i == nullptr) return false;
        // The image is scaled to fill the square, whatever its own size.
        PainterOf(dialog)->drawImage(QRect(x, y, size, size), i->image);
        return true;
    }
    void CopyText(Control&, std::u16string_view text) override {
        QGuiApplication::clipboard()->setText(FromUtf16(text));
    }
    std::optional<UINT_PTR> PopupMenu(Dialog& dialog, const std::vector<emulation::MenuItem>& items,
                                      emulation::Point at, bool) override {
        QMenu popup(DialogWidgetOf(dialog));
        for (const emulation::MenuItem& item : items) {
            if (item.flags & MF_SEPARATOR) {
                popup.addSeparator();
                continue;
            }
            QAction* action = popup.addAction(FromUtf16(item.text));
            // exec() hands back only the action, so the item's id travels in its data.
            action->setData(QVariant::fromValue<qulonglong>(item.id));
        }
        // Blocks in a nested event loop until the menu closes; the position is in screen
        // coordinates.
        const QAction* chosen = popup.exec(QPoint(at.x, at.y));
        // A menu closed without a choice gives no value, which keeps it apart from an item whose
        // id is 0.
        if (chosen == nullptr) return std::nullopt;
        return static_cast<UINT_PTR>(chosen->data().toULongLong());
    }

    void RunModal(Dialog& dialog, const emulation::ModalState& state) override {
        NativeDialog& native = dialog.Native<NativeDialog>();
        // Comes back once EndModal stops the loop, or at once, showing nothing, if the state has
        // already ended. An owner, where there is one, is disabled meanwhile.
        native.loop.Run(native.widget.get(), dialog.Owner() ? WidgetOf(*dialog.Owner()) : nullptr,
                        state);
        // The loop ends with the window still on the screen, so it is hidden here. The widget
        // itself lives on with the dialog's native part.
        native.widget->hide();
    }
    // Only stops the loop; RunModal then goes on to hide the window. Outside a run this does
    // nothing.
    void EndModal(Dialog& dialog) override { dialog.Native<NativeDialog>().loop.Quit(); }
};

QtDriver& TheQtDriver() {
    // Built on first use, so the driver is ready even though the installer below asks for it
    // during static initialisation.
    static QtDriver driver;
    return driver;
}

// The driver stands under the model from start-up on.
[[maybe_unused]] const bool g_installed = [] {
    // Runs before main. The variable exists only to have an initialiser that makes this call.
    emulation::SetDriver(&TheQtDriver());
    return true;
}();

}  // namespace

emulation::KeyStroke StrokeOf(const QKeyEvent* e) {
    emulation::KeyStroke k;
    const Qt::KeyboardModifiers mods = e->modifiers();
    k.shift = mods & Qt::ShiftModifier;
    k.control = mods & Qt::ControlModifier;
    k.alt = mods & Qt::AltModifier;
    k.meta = mods & Qt::MetaModifier;
    const int key = e->key();
    // The keys the dialog manager knows by name; Backtab is Shift+Tab.
    static constexpr std::pair<int, Key> kNamedKeys[] = {
        {Qt::Key_Backtab, Key::Tab},
        {Qt::Key_Tab, Key::Tab},
        {Qt::Key_Return, Key::Return},
        {Qt::Key_Enter, Key::Return},
        {Qt::Key_Escape, Key::Escape},
        {Qt::Key_Space, Key::Space},
        {Qt::Key_Left, Key::Left},
        {Qt::Key_Right, Key::Right},
        {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},
        {Qt::Key_Backspace, Key::Backspace},
        {Qt::Key_F4, Key::F4},
    };
    for (const auto& [qtKey, named] : kNamedKeys)
        if (key == qtKey) {
            k.key = named;
            // The dialog manager knows a single Tab key and tells the direction by Shift, so
            // Backtab has to carry it whatever the modifiers say.
            if (key == Qt::Key_Backtab) k.shift = true;
            return k;
        }
    // The character for mnemonics: letters and digits by the key, whatever
    // the modifiers make of its text; otherwise the one printable character.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // With Ctrl held the event's text is a control character, so the letter is taken from the
        // key code: Key_C gives 'c', in lower case with or without Shift.
        k.character = static_cast<char16_t>(u'a' + (key - Qt::Key_A));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        k.character = static_cast<char16_t>(u'0' + (key - Qt::Key_0));
    } else {
        const QString text = e->text();
        // Text of several units, or none, as from a lone Shift, gives no character. Lower case
        // matches what the letter keys give above.
        if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace())
            k.character = text[0].toLower().unicode();
    }
    // A character of 0 means that there is none, so Key::Character goes only with a usable one; a
    // key such as F5 comes out as Key::Other.
    k.key = k.character != 0 ? Key::Character : Key::Other;
    return k;
}

void RouteKeysToDialog(Control& control, QWidget* widget) {
    auto* filter = new DialogKeyFilter(control);
    // The widget owns the filter and deletes it with itself. The filter holds a reference to the
    // control, which must therefore live as long as the widget handles keys.
    filter->setParent(widget);
    // A filter sees the events of this widget alone, not those of its children, so it has to be
    // the one that receives the keys.
    widget->installEventFilter(filter);
}

}  // namespace qtwin
