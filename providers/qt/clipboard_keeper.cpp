/*
 * Keeps copied text available on X11 after the program exits, since there a selection's contents
 * come from the client that owns it. KeepClipboardAfterExit needs the QGuiApplication still alive,
 * and hands the text to ServeClipboardFromChild only when no clipboard manager would take it over.
 */
#include "providers/qt/clipboard_keeper.h"

#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "providers/qt/clipboard_server.h"

namespace qtwin {

namespace {
// A clipboard manager owns the CLIPBOARD_MANAGER selection; Qt then hands it
// the clipboard's contents as the application ends.
bool ClipboardManagerRuns(xcb_connection_t* connection) {
    static constexpr char kName[] = "CLIPBOARD_MANAGER";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t manager = atom->atom;
    // xcb replies are allocated with malloc and belong to the caller, so the atom is copied out
    // before its reply is freed.
    std::free(atom);
    if (manager == XCB_NONE) return false;  // the name was never used: nobody owns it
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, manager), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}
}  // namespace

void KeepClipboardAfterExit() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Text owned by another program is that program's to serve.
    if (clipboard == nullptr || !clipboard->ownsClipboard()) return;
    const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
    if (text.isEmpty() || text.size() > kMaxKeptClipboardBytes) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || ClipboardManagerRuns(x11->connection()))
        return;
    // The size is passed along, so a zero byte within the text does not cut it short.
    ServeClipboardFromChild(std::string(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace qtwin
