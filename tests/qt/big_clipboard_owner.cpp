// A clipboard owner for the paste memory test: it owns CLIPBOARD and
// serves a text of BYTES bytes as UTF8_STRING, HEAD followed by spaces,
// sent in parts of 256 KiB (the INCR protocol); with "endless" it never
// sends the last part. The text is made as it is sent, so the owner itself
// stays small.
//
//   big_clipboard_owner HEAD BYTES [endless]
//
// Prints "ready" once it owns CLIPBOARD, and for each request it served
// "sent N" (N bytes of text) once the requestor took the last part or
// went away. Ends when another program takes CLIPBOARD.
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/qt/x_selection_owner.h"

namespace {

constexpr std::size_t kPart = 256 * 1024;

xcb_connection_t* c;

xcb_atom_t Atom(const char* name) { return xowner::Atom(c, name); }

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xowner::Notify(c, request, property);
}

// One request being answered in parts.
struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    std::size_t sent = 0;
};

void Report(Transfer& transfer) {
    std::printf("sent %zu\n", transfer.sent);
    std::fflush(stdout);
    transfer = {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string head = argv[1];
    const std::size_t total = std::strtoull(argv[2], nullptr, 10);
    const bool endless = argc > 3 && std::strcmp(argv[3], "endless") == 0;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = Atom("CLIPBOARD"), targets = Atom("TARGETS"),
                     utf8 = Atom("UTF8_STRING"), incr = Atom("INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string part(kPart, ' ');
    Transfer transfer;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const int type = event->response_type & 0x7F;
        if (type == 0 && transfer.requestor != XCB_NONE) {
            Report(transfer);  // the requestor's window has gone
        } else if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            break;
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            if (request.target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    XCB_ATOM_ATOM, 32, 2, offered);
                Notify(request, request.property);
            } else if (request.target == utf8 && transfer.requestor == XCB_NONE) {
                transfer = {request.requestor, request.property, 0};
                const uint32_t events =
                    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                const uint32_t size = static_cast<uint32_t>(std::min<std::size_t>(total, ~0u));
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    incr, 32, 1, &size);
                Notify(request, request.property);
            } else {
                Notify(request, XCB_NONE);
            }
        } else if (type == XCB_DESTROY_NOTIFY && transfer.requestor != XCB_NONE) {
            const auto& destroyed = *reinterpret_cast<xcb_destroy_notify_event_t*>(event);
            if (destroyed.window == transfer.requestor) Report(transfer);
        } else if (type == XCB_PROPERTY_NOTIFY && transfer.requestor != XCB_NONE) {
            const auto& notify = *reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify.window == transfer.requestor && notify.atom == transfer.property &&
                notify.state == XCB_PROPERTY_DELETE) {
                // The requestor took the last part: the next, or the empty one.
                const std::size_t left = endless ? kPart : total - transfer.sent;
                const std::size_t length = std::min(left, kPart);
                part.assign(length, ' ');
                for (std::size_t i = transfer.sent; i < head.size() && i - transfer.sent < length;
                     ++i)
                    part[i - transfer.sent] = head[i];
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                                    utf8, 8, static_cast<uint32_t>(length), part.data());
                xcb_flush(c);
                transfer.sent += length;
                if (length == 0) Report(transfer);
            }
        }
        std::free(event);
    }
    return 0;
}
