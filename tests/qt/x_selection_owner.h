// What the test programs that own an X selection share: atoms by name, and
// the answer to a request for the selection.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace xowner {

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// Tells the requestor its answer is in `property` (XCB_NONE: refused).
inline void Notify(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                   xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

}  // namespace xowner
