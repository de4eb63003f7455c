/*
 * The X11 window manager is asked how wide a frame it puts around a window, and its answer is
 * returned as margins in Qt's device-independent pixels. RequestFrameExtents opens its own
 * connection, checks that a window manager supports the request, subscribes to property changes,
 * sends the request and reads the property once it has been set. Each early return gives zero
 * margins, so a caller can't tell a missing answer from a window without a frame.
 */
#include "providers/qt/frame_extents.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qtwin {

namespace {
// How long a window manager that says it answers may take to answer.
constexpr std::chrono::milliseconds kAnswerTime{500};

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter. A
// failed request gives a null reply, for which the deleter isn't run.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // The zero lets the server create a name it doesn't know yet, so XCB_NONE here means that the
    // request itself failed.
    auto reply = Own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
    // The length counts 32-bit units, so up to 4096 atoms or windows are read. A property that is
    // missing or of another type comes back with no value, which the callers notice by its length.
    return Own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096),
                                      nullptr));
}

// A window manager runs (its check window names itself, so the property is
// not left over from one that ended) and lists the request as supported.
bool WindowManagerAnswers(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto Window = [&](xcb_window_t of) -> xcb_window_t {
        auto reply = Property(c, of, check, XCB_ATOM_WINDOW);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) return XCB_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t wm = Window(root);
    if (wm == XCB_NONE || Window(wm) != wm) return false;
    auto supported = Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == request) return true;
    return false;
}

// Waits for the PropertyNotify of `property` on `window`, up to kAnswerTime.
bool AwaitProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so unrelated events don't extend the wait: after 200 ms of them,
    // 300 remain.
    const Clock::time_point deadline = Clock::now() + kAnswerTime;
    for (;;) {
        // The queue is emptied before sleeping, because xcb may have read the event from the
        // socket already and poll would then not wake for it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // The top bit of the type only marks events sent by another client, so it is masked
            // off. The comparison comes before the free, as `notify` points into the event.
            const bool answered = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                                  notify->window == window && notify->atom == property;
            std::free(event);
            if (answered) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (xcb_connection_has_error(c) || left.count() <= 0) return false;
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        // The result isn't needed: after data, a timeout or an interruption the loop looks at the
        // queue and the time left again.
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}
}  // namespace

QMargins RequestFrameExtents(QWindow* window) {
    if (window == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    // A connection of our own: Qt's reads its events on a thread of its own.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The query gives the root window of the right screen, and its failure shows that the server
    // doesn't know the window.
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree) return {};
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    if (!WindowManagerAnswers(c, tree->root, request)) return {};

    // Subscribing comes before the request, or a quick answer could be missed and the wait run to
    // its end. Event masks are kept per client, so Qt's own on this window is untouched.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &events);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message goes to the root, with the masks a window manager listens on there; its `window`
    // field says which window is meant.
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests and the wait below doesn't send them, so without the flush the message
    // might never leave.
    xcb_flush(c);
    if (!AwaitProperty(c, id, extents)) return {};

    // Left, right, top and bottom, in the screen's pixels.
    auto reply = Property(c, id, extents, XCB_ATOM_CARDINAL);
    if (!reply || xcb_get_property_value_length(reply.get()) != 16) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal ratio = window->devicePixelRatio();
    // QMargins takes left, top, right, bottom, hence the indices 0, 2, 1, 3. At a ratio of 2, the
    // values 2, 2, 60, 2 give a left of 1, a top of 30, a right of 1 and a bottom of 1.
    return QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio),
                    qRound(v[3] / ratio));
}

}  // namespace qtwin
