#include "providers/qt/clipboard_text.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace qtwin {

namespace {

// How long a paste waits for another program's answer on X11. Qt would wait
// five seconds for each of its requests, the window frozen meanwhile; an
// owner that answers at all does so at once.
constexpr std::chrono::milliseconds kPatience{2000};

enum class Answer { Text, Nothing, AskQt };

enum AtomIndex { kClipboard, kUtf8String, kIncr, kProperty, kAtomCount };
constexpr const char* kAtomNames[kAtomCount] = {"CLIPBOARD", "UTF8_STRING", "INCR", "TOBREL_PASTE"};

template <typename T>
struct Freed {
    T* p;
    ~Freed() { std::free(p); }
};

// Waits until an event that `wanted` takes comes, or `deadline` passes;
// other events are dropped.
template <typename Wanted>
bool WaitForEvent(xcb_connection_t* c, std::chrono::steady_clock::time_point deadline,
                  Wanted wanted) {
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            Freed<xcb_generic_event_t> freed{event};
            if (wanted(*event)) return true;
        }
        if (xcb_connection_has_error(c)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wait{fd, POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

std::chrono::steady_clock::time_point PatienceFromNow() {
    return std::chrono::steady_clock::now() + kPatience;
}

// Reads and deletes `property` of `window` whole: its type and its bytes
// appended to `bytes`. Deleting it is what asks an owner sending in parts for
// the next part.
bool TakeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t& type,
                  std::string& bytes) {
    constexpr uint32_t kLongsAtOnce = 1u << 20;  // 4 MiB a request
    for (uint32_t offset = 0;;) {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset,
                             kLongsAtOnce),
            nullptr)};
        if (!reply.p) return false;
        type = reply.p->type;
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.p));
        bytes.append(static_cast<const char*>(xcb_get_property_value(reply.p)), length);
        if (reply.p->bytes_after == 0) return true;
        offset += static_cast<uint32_t>(length / 4);
    }
}

// The rest of a text the owner sends in parts (the INCR protocol): each part
// is a new value of `property`, taken and deleted; an empty one ends it.
// The owner has until kPatience after each part for the next.
bool ReceiveInParts(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                    std::string& utf8) {
    for (;;) {
        const bool newValue =
            WaitForEvent(c, PatienceFromNow(), [&](const xcb_generic_event_t& event) {
                if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
                const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return notify.window == window && notify.atom == property &&
                       notify.state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!newValue) return false;
        const std::size_t before = utf8.size();
        xcb_atom_t type = XCB_NONE;
        if (!TakeProperty(c, window, property, type, utf8)) return false;
        if (utf8.size() == before) return true;  // the empty part: all has come
    }
}

// Asks the owner of CLIPBOARD for its text as UTF-8, over a connection of
// our own so that a silent owner costs at most kPatience.
Answer AskTheOwner(std::string& utf8) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return Answer::AskQt;
    }
    struct Closer {
        xcb_connection_t* c;
        ~Closer() { xcb_disconnect(c); }
    } closer{c};
    xcb_atom_t atoms[kAtomCount];
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < kAtomCount; ++i) {
        Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookies[i], nullptr)};
        if (!reply.p) return Answer::AskQt;
        atoms[i] = reply.p->atom;
    }
    Freed<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms[kClipboard]), nullptr)};
    if (!owner.p) return Answer::AskQt;
    if (owner.p->owner == XCB_NONE) return Answer::Nothing;  // the owner has gone

    // The window hears of its property's changes from the start, so that no
    // part of a text sent in parts is missed.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(c, window, atoms[kClipboard], atoms[kUtf8String], atoms[kProperty],
                          XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_atom_t property = XCB_NONE;
    const bool notified = WaitForEvent(c, PatienceFromNow(), [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor != window) return false;
        property = notify.property;
        return true;
    });
    if (!notified) return Answer::Nothing;           // no answer in time
    if (property == XCB_NONE) return Answer::AskQt;  // no UTF-8 there: Qt knows other forms
    xcb_atom_t type = XCB_NONE;
    std::string first;
    if (!TakeProperty(c, window, property, type, first)) return Answer::AskQt;
    if (type != atoms[kIncr]) {
        utf8 = std::move(first);
        return Answer::Text;
    }
    // Too long for one property: taking the INCR value asked for the parts.
    return ReceiveInParts(c, window, property, utf8) ? Answer::Text : Answer::Nothing;
}

}  // namespace

std::optional<QString> ClipboardTextToPaste() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard()) {
        std::string utf8;
        switch (AskTheOwner(utf8)) {
            case Answer::Text:
                return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
            case Answer::Nothing:
                return std::nullopt;
            case Answer::AskQt:
                break;
        }
    }
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return data->text();
}

}  // namespace qtwin
