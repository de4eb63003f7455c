// A clipboard manager for the X11 clipboard test, as small as the protocol
// allows: it owns CLIPBOARD_MANAGER, and when an application that ends asks
// it to SAVE_TARGETS it takes the clipboard's text (UTF8_STRING), owns
// CLIPBOARD and serves that text from then on. Prints "ready" once it owns
// CLIPBOARD_MANAGER and "saved <text>" once it has taken a text over; runs
// until it is killed or the X server goes away.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/qt/x_selection_owner.h"

namespace {

// Shared by the functions below; main connects it before it calls any of them.
xcb_connection_t* c;
// Owns both selections and receives the fetched text as a property. Now needs it to exist and to
// report property changes, or its wait would not end.
xcb_window_t window;

xcb_atom_t Atom(const char* name) { return xowner::Atom(c, name); }

// The server's time, from a zero-length change to our window's property.
xcb_timestamp_t Now() {
    // Appending nothing leaves the property's contents alone, yet the server still reports a
    // change, and that event carries the time. Taking over a selection calls for such a real time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // The top bit only tells that another client sent the event, so it is masked off before
        // comparing.
        const bool notified = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time =
            notified ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        // The time has been copied out by now; the event must not be read after this.
        std::free(event);
        if (notified) return time;
    }
    // Reached when the wait returns null, which means that the connection is lost.
    std::exit(1);
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xowner::Notify(c, request, property);
}

}  // namespace

int main() {
    c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER"), clipboard = Atom("CLIPBOARD"),
                     saveTargets = Atom("SAVE_TARGETS"), targets = Atom("TARGETS"),
                     utf8 = Atom("UTF8_STRING"), saved = Atom("_TOBREL_SAVED");
    xcb_set_selection_owner(c, window, manager, Now());
    xcb_flush(c);
    std::printf("ready\n");
    // Output to a pipe is held in a buffer, so without this a reader would not see the line while
    // the program runs.
    std::fflush(stdout);

    std::string text;
    // Set by the first text taken over and never cleared; until then each request for CLIPBOARD is
    // refused.
    bool serving = false;
    // A requestor of XCB_NONE means that no request is waiting.
    xcb_selection_request_event_t pending{};  // the SAVE_TARGETS request being answered
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request.selection == manager && request.target == saveTargets) {
                pending = request;  // fetch the text first, then answer
                // The current owner puts its text into the saved property on our window and then
                // sends a SelectionNotify, which the branch further down handles.
                xcb_convert_selection(c, window, clipboard, utf8, saved, request.time);
                xcb_flush(c);
            } else if (request.selection == clipboard && serving && request.target == utf8) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    utf8, 8, static_cast<uint32_t>(text.size()), text.data());
                Notify(request, request.property);
            } else if (request.selection == clipboard && serving && request.target == targets) {
                // The answer to TARGETS is a list of atoms, so it goes out in units of 32 bits
                // with a length of 2, while text goes in bytes.
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, 2, offered);
                Notify(request, request.property);
            } else {
                Notify(request, XCB_NONE);
            }
        } else if (type == XCB_SELECTION_NOTIFY && pending.requestor != XCB_NONE) {
            const auto& notify = *reinterpret_cast<xcb_selection_notify_event_t*>(event);
            if (notify.property != XCB_NONE) {
                // The 1 deletes the property once it is read. The length counts units of four
                // bytes, so up to 65536 * 4 = 262144 bytes are fetched.
                xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    c, xcb_get_property(c, 1, window, saved, XCB_ATOM_ANY, 0, 1 << 16), nullptr);
                if (reply) {
                    text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
                    std::free(reply);
                }
                // CLIPBOARD is taken over before the request is answered, since the application
                // may end as soon as it has its answer.
                xcb_set_selection_owner(c, window, clipboard, Now());
                serving = true;
                std::printf("saved %s\n", text.c_str());
                std::fflush(stdout);
            }
            Notify(pending, notify.property != XCB_NONE ? pending.property : XCB_NONE);
            pending = {};
        }
        // request and notify refer into the event, so it is freed only here; pending is a copy and
        // outlives it.
        std::free(event);
    }
    return 0;
}
