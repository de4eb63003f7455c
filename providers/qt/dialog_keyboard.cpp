// The dialog manager's keyboard for Qt: key events become the neutral key
// strokes that the dialog manager's rules (emulation/dialog_manager.h) read,
// and their answer is carried out on the widgets.
#include <QKeyEvent>
#include <QWidget>

#include "providers/emulation/ansi.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/dialog.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace {

using emulation::Key;

emulation::KeyStroke StrokeOf(const QKeyEvent* e) {
    emulation::KeyStroke k;
    const Qt::KeyboardModifiers mods = e->modifiers();
    k.shift = mods & Qt::ShiftModifier;
    k.control = mods & Qt::ControlModifier;
    k.alt = mods & Qt::AltModifier;
    k.meta = mods & Qt::MetaModifier;
    const int key = e->key();
    switch (key) {
        case Qt::Key_Backtab:
            // Qt reports Shift+Tab as its own key, so shift is set here whatever the modifiers
            // say, and the rules see one Tab key with a direction.
            k.shift = true;
            k.key = Key::Tab;
            return k;
        case Qt::Key_Tab:
            k.key = Key::Tab;
            return k;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            k.key = Key::Return;
            return k;
        case Qt::Key_Escape:
            k.key = Key::Escape;
            return k;
        case Qt::Key_Space:
            k.key = Key::Space;
            return k;
        default:
            break;
    }
    // The character for mnemonics: letters and digits by the key, whatever
    // the modifiers make of its text; otherwise the one printable character.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Alt+Shift+F still gives 'f', since the key code is used and not the text, which
        // modifiers can change or empty.
        k.character = static_cast<char16_t>(u'a' + (key - Qt::Key_A));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        k.character = static_cast<char16_t>(u'0' + (key - Qt::Key_0));
    } else {
        const QString text = e->text();
        if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace())
            k.character = text[0].toLower().unicode();
    }
    // A zero character marks keys that can't be a mnemonic, such as arrows and function keys.
    k.key = k.character != 0 ? Key::Character : Key::Other;
    return k;
}

Qt::FocusReason FocusReasonOf(emulation::DialogAction::Reason reason) {
    switch (reason) {
        case emulation::DialogAction::Reason::Tab:
            return Qt::TabFocusReason;
        case emulation::DialogAction::Reason::Backtab:
            return Qt::BacktabFocusReason;
        case emulation::DialogAction::Reason::Mnemonic:
            break;
    }
    return Qt::ShortcutFocusReason;
}

// Keys for a control go to its dialog's manager before the control sees them.
class DialogKeyFilter final : public QObject {
  public:
    explicit DialogKeyFilter(Control& control) : m_control(control) {}

  protected:
    // Returning true consumes the event, so a key press that HandleKey took never reaches the
    // widget; false lets it through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            return m_control.TopDialog().HandleKey(&m_control, static_cast<QKeyEvent*>(event));
        // Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive
        // as an ordinary KeyPress, which the branch above handles; otherwise a matching shortcut
        // could take it first. Nothing is carried out here, so the key acts only once.
        if (event->type() == QEvent::ShortcutOverride &&
            m_control.TopDialog().IsDialogKey(&m_control, static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    }

  private:
    Control& m_control;
};

}  // namespace

void RouteKeysToDialog(Control& control, QWidget* widget) {
    auto* filter = new DialogKeyFilter(control);
    // The widget owns the filter and deletes it with itself. The filter holds only a reference to
    // the control, which must therefore outlive the widget's key events.
    filter->setParent(widget);
    widget->installEventFilter(filter);
}

Control* Dialog::FocusedControl() const {
    const QWidget* focus = m_widget->focusWidget();
    if (focus == nullptr) return nullptr;
    // The focus may sit on an inner part of a compound control, so ancestors count as a match too.
    for (const auto& c : m_controls)
        if (c->Widget() == focus || c->Widget()->isAncestorOf(focus)) return c.get();
    return nullptr;
}

bool Dialog::IsDialogKey(Control* focused, QKeyEvent* e) const {
    return emulation::IsDialogKey(Items(), focused, StrokeOf(e),
                                  Style() & emulation::win::kWsSysMenu);
}

bool Dialog::HandleKey(Control* focused, QKeyEvent* e) {
    // The key is judged with `focused` as the caller passed it, even when null; the lookup below
    // only supplies the starting point for the action. On false the caller keeps the key.
    if (!IsEnabled() || !IsDialogKey(focused, e)) return false;
    if (focused == nullptr) focused = FocusedControl();
    Do(emulation::DialogKeyAction(Items(), focused, StrokeOf(e)));
    return true;
}

// Carries out what the rules decided, for keys and also for WM_CLOSE, which passes a cancel
// command. The downcast holds because the items given to the rules are this dialog's own controls.
// A Focus action must carry an item, while a Command may have none and then sends a null handle.
void Dialog::Do(const emulation::DialogAction& action) {
    using Type = emulation::DialogAction::Type;
    auto* control = static_cast<Control*>(action.item);
    switch (action.type) {
        case Type::Focus:
            control->TakeFocus(FocusReasonOf(action.reason));
            break;
        case Type::Command:
            Command(action.id, BN_CLICKED, control ? control->Handle() : nullptr);
            break;
        case Type::SystemMenu:
            PopupSystemMenu(m_widget->mapToGlobal(QPoint(0, 0)), false);
            break;
        case Type::Nothing:
            break;
    }
}

}  // namespace qtwin
