/*
 * Keeps a dialog's system menu as a list of entries and builds a Qt popup from it only while it is
 * open. The menu is created on first need, by a request for its handle or by the first popup, and
 * lives on with what the program appends. A registry that each menu joins and leaves turns handles
 * back into menus.
 */
#include "providers/qt/system_menu.h"

#include <QMenu>
#include <QWidget>

#include "providers/emulation/handle_registry.h"
#include "providers/emulation/system_menu.h"
#include "providers/emulation/win32_styles.h"
#include "providers/qt/ansi.h"
#include "providers/qt/dialog.h"
#include "providers/qt/widgets.h"

namespace qtwin {

namespace win = emulation::win;

namespace {
emulation::HandleRegistry<Menu, HMENU>& Menus() {
    static emulation::HandleRegistry<Menu, HMENU> registry;
    return registry;
}
}  // namespace

Menu::Menu() {
    Menus().Add(this);
    Reset();
}

Menu::~Menu() { Menus().Remove(this); }

HMENU Menu::Handle() { return Menus().ToHandle(this); }

Menu* Menu::FromHandle(HMENU menu) { return Menus().Find(menu); }

void Menu::Reset() {
    items.clear();
    for (const emulation::MenuItem& item : emulation::DialogSystemMenu())
        items.push_back({item.flags, item.id, FromUtf16(item.text)});
}

HMENU Dialog::SystemMenu(bool revert) {
    if (!(Style() & win::kWsSysMenu)) return nullptr;
    if (revert) {
        // Without a menu there is nothing to undo: a new one starts from the defaults.
        if (m_menu) m_menu->Reset();
        return nullptr;
    }
    if (!m_menu) m_menu = std::make_unique<Menu>();
    return m_menu->Handle();
}

void Dialog::PopupSystemMenu(const QPoint& globalPos, bool byMouse) {
    if (!(Style() & win::kWsSysMenu) || !IsEnabled()) return;
    if (!m_menu) m_menu = std::make_unique<Menu>();
    QMenu popup(m_widget.get());
    for (const Menu::Item& item : m_menu->items) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(item.text);
        action->setData(QVariant::fromValue<qulonglong>(item.id));
    }
    const QAction* chosen = popup.exec(globalPos);
    // Null when the popup is dismissed without a choice.
    if (chosen == nullptr) return;
    const auto id = static_cast<WPARAM>(chosen->data().toULongLong());
    // The low word holds x and the high word y: (300, 200) gives 0x00C8012C. The keyboard sends 0.
    const LPARAM where =
        byMouse ? static_cast<LPARAM>(MAKEWPARAM(globalPos.x(), globalPos.y())) : 0;
    Send(WM_SYSCOMMAND, id, where);
}

}  // namespace qtwin
