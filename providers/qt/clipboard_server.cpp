/*
 * Serves one text as the X11 CLIPBOARD from a forked child process. ServeClipboardFromChild makes
 * a pipe and forks; the child sheds the parent's files and runs ServeClipboard, which connects to
 * the display, interns the atoms, creates a window and has Server take the selection at a server
 * timestamp. One byte down the pipe then releases the waiting parent, while Server answers
 * requests until the selection is lost. The window must select property events before the time is
 * asked for, and ownership must be confirmed before the byte is written.
 */
#include "providers/qt/clipboard_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qtwin {

namespace {
// The order must match kAtomNames, because InternAtoms stores the atom of name i at index i.
enum AtomIndex { kClipboard, kTargets, kTimestamp, kUtf8String, kText, kTextPlainUtf8, kAtomCount };
constexpr const char* kAtomNames[kAtomCount] = {
    "CLIPBOARD", "TARGETS", "TIMESTAMP", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8"};

bool InternAtoms(xcb_connection_t* c, xcb_atom_t (&atoms)[kAtomCount]) {
    // All requests go out before the first reply is awaited, so six names cost about one round
    // trip instead of six.
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] =
            xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    bool ok = true;
    for (int i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        // The loop carries on after a failure so that the remaining replies are still collected
        // and freed.
        ok = ok && reply != nullptr;
        atoms[i] = reply ? reply->atom : XCB_NONE;
        std::free(reply);
    }
    return ok;
}

// ISO 8859-1 for STRING; false when some character does not fit (it
// becomes '?').
bool Latin1FromUtf8(const std::string& utf8, std::string& latin1) {
    bool fits = true;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9, 0xC3 gives 3, and 3 << 6 | 0x29 is 0xE9, which fits. For E2 82
        // AC the result is 0x20AC, which becomes '?'.
        unsigned code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        const bool fit = code <= 0xFF && !(length == 1 && lead >= 0x80);  // no stray byte
        latin1 += fit ? static_cast<char>(code) : '?';
        fits = fits && fit;
        i += length;
    }
    return fits;
}

// The server's time now, from the event a zero-length change to one of our
// window's properties brings back; selections are owned from a time.
xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window) {
    // Appending nothing leaves the property's content alone but still raises PropertyNotify. The
    // window must have been created with XCB_EVENT_MASK_PROPERTY_CHANGE, or the loop below would
    // wait for an event that is not sent.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool notified = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
        const xcb_timestamp_t time =
            notified ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
        std::free(event);
        if (notified) return time;
    }
    // Reached when the connection fails, as xcb_wait_for_event then returns null.
    return XCB_CURRENT_TIME;
}

// Holds the text in both encodings from the start, so a request only has to pick one. The
// connection is borrowed: ServeClipboard opens and closes it.
class Server {
  public:
    Server(xcb_connection_t* c, const xcb_atom_t (&atoms)[kAtomCount], const std::string& utf8)
        : m_c(c), m_utf8(utf8), m_fitsLatin1(Latin1FromUtf8(utf8, m_latin1)) {
        std::memcpy(m_atoms, atoms, sizeof m_atoms);
    }

    bool Own(xcb_window_t window, xcb_timestamp_t time) {
        m_since = time;
        xcb_set_selection_owner(m_c, window, m_atoms[kClipboard], time);
        // The X server silently ignores a claim dated earlier than the selection's last change, so
        // only asking for the owner shows whether the claim took effect.
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            m_c, xcb_get_selection_owner(m_c, m_atoms[kClipboard]), nullptr);
        const bool owned = owner != nullptr && owner->owner == window;
        std::free(owner);
        return owned;
    }

    // Answers requests until the selection goes to somebody else.
    void Run() {
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_c)) {
            // The mask drops the bit that marks events sent by another client. The type is copied
            // out because the event is freed before the test for XCB_SELECTION_CLEAR.
            const int type = event->response_type & 0x7F;
            if (type == XCB_SELECTION_REQUEST)
                Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            std::free(event);
            if (type == XCB_SELECTION_CLEAR) return;
        }
    }

  private:
    void Answer(const xcb_selection_request_event_t& request) {
        // A client from before ICCCM names no property: the target is the property.
        const xcb_atom_t property =
            request.property == XCB_NONE ? request.target : request.property;
        // A request dated before m_since is meant for an earlier owner's content and is refused.
        const bool ours = request.selection == m_atoms[kClipboard] &&
                          (request.time == XCB_CURRENT_TIME || request.time >= m_since);
        // The property has to be written before the notification goes out, since the requestor
        // reads it on that signal. A refusal is answered too, with XCB_NONE as the property.
        const bool stored = ours && Store(request.requestor, property, request.target);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = stored ? property : XCB_NONE;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(m_c);
    }

    // Writes the answer in the form `target` asks for, or returns false for an unknown target. A
    // new target needs both a branch here and an entry in the TARGETS list.
    bool Store(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        if (target == m_atoms[kTargets]) {
            const xcb_atom_t targets[] = {m_atoms[kTargets],    m_atoms[kTimestamp],
                                          m_atoms[kUtf8String], m_atoms[kTextPlainUtf8],
                                          XCB_ATOM_STRING,      m_atoms[kText]};
            Put(requestor, property, XCB_ATOM_ATOM, 32, targets, std::size(targets));
        } else if (target == m_atoms[kTimestamp]) {
            Put(requestor, property, XCB_ATOM_INTEGER, 32, &m_since, 1);
        } else if (target == m_atoms[kUtf8String] || target == m_atoms[kTextPlainUtf8]) {
            // The property's type repeats the target, so both UTF-8 names share this branch.
            Put(requestor, property, target, 8, m_utf8.data(), m_utf8.size());
        } else if (target == XCB_ATOM_STRING || (target == m_atoms[kText] && m_fitsLatin1)) {
            // TEXT leaves the encoding to the owner: Latin-1 when nothing is lost, otherwise UTF-8
            // below. An explicit STRING gets Latin-1 even with '?' in it.
            Put(requestor, property, XCB_ATOM_STRING, 8, m_latin1.data(), m_latin1.size());
        } else if (target == m_atoms[kText]) {
            Put(requestor, property, m_atoms[kUtf8String], 8, m_utf8.data(), m_utf8.size());
        } else {
            return false;
        }
        return true;
    }

    // `count` is in units of `format` bits, not bytes: six atoms at 32 are passed as 6. The data
    // goes in a single request, hence the length limit in the header.
    void Put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint8_t format,
             const void* data, std::size_t count) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, property, type, format,
                            static_cast<uint32_t>(count), data);
    }

    xcb_connection_t* m_c;
    xcb_atom_t m_atoms[kAtomCount];
    std::string m_utf8;
    std::string m_latin1;
    // Must stay declared after m_latin1: its initializer fills that string, which has to be
    // constructed by then.
    bool m_fitsLatin1;
    xcb_timestamp_t m_since = XCB_CURRENT_TIME;
};

// The child keeps nothing of its parent's open files but the pipe it reports
// on: the parent's X connection in particular must close when the parent ends.
void LeaveParentsFiles(int& readyFd) {
    const int devNull = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        if (devNull >= 0 && devNull != fd) dup2(devNull, fd);
    // Closed before the pipe is moved, because /dev/null may itself have been opened as 3.
    if (devNull > 2) close(devNull);
    // A fixed place for the pipe lets one range close the rest: a pipe end at 7 is copied to 3,
    // and 7 goes with everything from 4 up.
    if (readyFd != 3) {
        dup2(readyFd, 3);
        readyFd = 3;
    }
    close_range(4, ~0u, 0);
}
}  // namespace

bool ServeClipboard(const std::string& utf8, int readyFd) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool served = false;
    xcb_atom_t atoms[kAtomCount];
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // xcb_disconnect runs on each path.
    if (!xcb_connection_has_error(c) && InternAtoms(c, atoms)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        Server server(c, atoms, utf8);
        if (server.Own(window, ServerTime(c, window))) {
            served = true;
            // The parent may be gone already; serving goes on either way.
            const char ready = 1;
            [[maybe_unused]] const ssize_t written = write(readyFd, &ready, 1);
            close(readyFd);
            server.Run();
        }
    }
    xcb_disconnect(c);
    return served;
}

void ServeClipboardFromChild(std::string utf8) {
    int ready[2];
    if (pipe(ready) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_IGN);  // a lost X connection ends the loop instead
        prctl(PR_SET_NAME, "tobrel-clip");
        close(ready[0]);
        int readyFd = ready[1];
        LeaveParentsFiles(readyFd);
        // _exit: nothing of the parent's (Qt's exit handlers above all) runs here.
        _exit(ServeClipboard(utf8, readyFd) ? 0 : 1);
    }
    // The parent must drop its own writing end, or a child that gives up would not produce an end
    // of file.
    close(ready[1]);
    // When fork fails, child is -1: there is nobody to wait for and the text is not kept.
    if (child > 0) {
        pollfd answer{ready[0], POLLIN, 0};
        // One byte when the child owns the selection, an end of file when it gave up.
        char byte = 0;
        // An end of file also wakes poll, so a failed child does not cost the full two seconds.
        if (poll(&answer, 1, 2000) > 0) {
            [[maybe_unused]] const ssize_t n = read(ready[0], &byte, 1);
        }
    }
    close(ready[0]);
}

}  // namespace qtwin
