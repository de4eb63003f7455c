// The dialog manager: keyboard navigation and the system menu of a dialog,
// as Win32 dialogs behave.
//
// Tab and Shift+Tab move among the WS_TABSTOP controls in template order; a
// mnemonic on a label moves to the next tab stop after it, on a button clicks
// it; Enter gives the focused push button's command or else the default
// command (the BS_DEFPUSHBUTTON's, or IDOK); Escape gives IDCANCEL; Alt+Space
// opens the system menu.
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <unordered_set>

#include "providers/qt/ansi.h"
#include "providers/qt/system_menu.h"
#include "providers/qt/widgets.h"
#include "providers/qt/win32_styles.h"
#include "providers/qt/window_objects.h"

namespace qtwin {

namespace {

constexpr Qt::KeyboardModifiers kModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool IsTabKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsReturnKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The character a key gives for mnemonics, lower case; null for others.
QChar MnemonicChar(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(u'a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return QChar(u'0' + (key - Qt::Key_0));
    const QString text = e->text();
    return text.size() == 1 && text[0].isPrint() && !text[0].isSpace() ? text[0].toLower()
                                                                       : QChar();
}

}  // namespace

Control* Dialog::FocusedControl() const {
    const QWidget* focus = m_widget->focusWidget();
    if (focus == nullptr) return nullptr;
    for (const auto& c : m_controls)
        if (c->Widget() == focus || c->Widget()->isAncestorOf(focus)) return c.get();
    return nullptr;
}

Control* Dialog::NextTabStop(Control* from, bool forward) const {
    const int n = static_cast<int>(m_controls.size());
    int index = forward ? -1 : n;
    for (int i = 0; i < n; ++i)
        if (m_controls[i].get() == from) index = i;
    for (int step = 1; step <= n; ++step) {
        const int i = ((index + (forward ? step : -step)) % n + n) % n;
        Control* c = m_controls[i].get();
        if (c->IsTabStop() && c->CanTakeFocus()) return c;
    }
    return nullptr;
}

bool Dialog::IsDialogKey(Control* focused, QKeyEvent* e) const {
    if (IsTabKey(e)) return true;
    if (e->key() == Qt::Key_Escape) return (e->modifiers() & kModifiers) == 0;
    if (IsReturnKey(e)) return !(focused && focused->WantsReturn());
    const auto mods = e->modifiers() & kModifiers;
    if (e->key() == Qt::Key_Space && mods == Qt::AltModifier) return Style() & win::kWsSysMenu;
    // Mnemonics: with Alt always; alone when the focused control takes no characters.
    const bool takesChars = focused && focused->Kind() == ControlKind::Edit;
    if (mods != Qt::AltModifier && !(mods == Qt::NoModifier && !takesChars)) return false;
    const QChar ch = MnemonicChar(e);
    if (ch.isNull()) return false;
    for (const auto& c : m_controls)
        if (c->Mnemonic() == ch && c->Widget()->isVisibleTo(m_widget.get())) return true;
    return mods == Qt::AltModifier;  // an unknown Alt+key still goes nowhere else
}

bool Dialog::HandleKey(Control* focused, QKeyEvent* e) {
    if (!m_widget->isEnabled() || !IsDialogKey(focused, e)) return false;
    if (focused == nullptr) focused = FocusedControl();
    if (IsTabKey(e)) {
        const bool forward = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
        if (Control* next = NextTabStop(focused, forward))
            next->TakeFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (IsReturnKey(e)) {
        PressDefault(focused);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        Control* cancel = ControlById(IDCANCEL);
        if (!(cancel && !cancel->Widget()->isEnabled()))
            Command(IDCANCEL, BN_CLICKED, cancel ? cancel->Handle() : nullptr);
        return true;
    }
    if (e->key() == Qt::Key_Space) {
        PopupSystemMenu(m_widget->mapToGlobal(QPoint(0, 0)), false);
        return true;
    }
    Mnemonic(focused, MnemonicChar(e));
    return true;
}

bool Dialog::Mnemonic(Control* focused, QChar key) {
    const int n = static_cast<int>(m_controls.size());
    int start = 0;
    for (int i = 0; i < n; ++i)
        if (m_controls[i].get() == focused) start = i + 1;
    // The search starts after the focused control and wraps around.
    for (int step = 0; step < n; ++step) {
        Control* c = m_controls[(start + step) % n].get();
        if (c->Mnemonic() != key || !c->Widget()->isVisibleTo(m_widget.get())) continue;
        if (c->Kind() == ControlKind::PushButton) {
            if (c->Widget()->isEnabled()) Command(c->Id(), BN_CLICKED, c->Handle());
            return true;
        }
        if (Control* next = NextTabStop(c, true)) next->TakeFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return false;
}

void Dialog::PressDefault(Control* focused) {
    // A focused push button is the default while it has the focus.
    if (focused && focused->Kind() == ControlKind::PushButton) {
        Command(focused->Id(), BN_CLICKED, focused->Handle());
        return;
    }
    Control* target = nullptr;
    for (const auto& c : m_controls)
        if (!target && c->IsDefaultButton()) target = c.get();
    const int id = target ? target->Id() : IDOK;
    if (!target) target = ControlById(IDOK);
    if (target && !target->Widget()->isEnabled()) return;
    Command(id, BN_CLICKED, target ? target->Handle() : nullptr);
}

// ---- The system menu -----------------------------------------------------

namespace {
std::unordered_set<Menu*>& LiveMenus() {
    static std::unordered_set<Menu*> live;
    return live;
}
}  // namespace

Menu::Menu() {
    LiveMenus().insert(this);
    Reset();
}

Menu::~Menu() { LiveMenus().erase(this); }

Menu* Menu::FromHandle(HMENU menu) {
    auto* m = reinterpret_cast<Menu*>(menu);
    return m != nullptr && LiveMenus().count(m) != 0 ? m : nullptr;
}

void Menu::Reset() {
    // A dialog with a modal frame can be moved and closed, nothing else.
    items = {{MF_STRING, win::kScMove, QStringLiteral("&Move")},
             {MF_STRING, SC_CLOSE, QStringLiteral("&Close\tAlt+F4")}};
}

HMENU Dialog::SystemMenu(bool revert) {
    if (!(Style() & win::kWsSysMenu)) return nullptr;
    if (revert) {
        if (m_menu) m_menu->Reset();
        return nullptr;
    }
    if (!m_menu) m_menu = std::make_unique<Menu>();
    return m_menu->Handle();
}

void Dialog::PopupSystemMenu(const QPoint& globalPos, bool byMouse) {
    if (!(Style() & win::kWsSysMenu) || !m_widget->isEnabled()) return;
    if (!m_menu) m_menu = std::make_unique<Menu>();
    QMenu popup(m_widget.get());
    for (const Menu::Item& item : m_menu->items) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(item.text);
        action->setData(QVariant::fromValue<qulonglong>(item.id));
        action->setEnabled(!(item.flags & (win::kMfGrayed | win::kMfDisabled)));
        if (item.flags & win::kMfChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    const QAction* chosen = popup.exec(globalPos);
    if (chosen == nullptr) return;
    const auto id = static_cast<WPARAM>(chosen->data().toULongLong());
    const LPARAM where =
        byMouse ? static_cast<LPARAM>(MAKEWPARAM(globalPos.x(), globalPos.y())) : 0;
    Send(WM_SYSCOMMAND, id, where);
}

}  // namespace qtwin
