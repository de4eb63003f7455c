#include "providers/qt/clipboard_text.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "providers/qt/paste_extent.h"

namespace qtwin {

namespace {

// How long a paste waits for another program's answer on X11. Qt would wait
// five seconds for each of its requests, the window frozen meanwhile; an
// owner that answers at all does so at once.
constexpr std::chrono::milliseconds kPatience{2000};
// How long a paste lets an owner go on sending what it has no use for.
constexpr std::chrono::milliseconds kLettingFinish{5000};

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

// Reads `property` of `window` into `text`, no more of it than the text can
// use, and deletes it once read whole (`whole`): deleting it is what asks an
// owner sending in parts for the next part. Its type goes to `type`.
bool TakeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t incr,
                  xcb_atom_t& type, PasteExtent& text, bool& whole) {
    constexpr std::size_t kBytesAtOnce = 64 * 1024;
    for (uint32_t offset = 0;;) {
        // At least one long: a property has to be read once for its type.
        const std::size_t bytes = std::max<std::size_t>(4, std::min(text.Room(), kBytesAtOnce));
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, offset,
                             static_cast<uint32_t>((bytes + 3) / 4)),
            nullptr)};
        if (!reply.p) return false;
        type = reply.p->type;
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.p));
        whole = reply.p->bytes_after == 0;  // and so deleted with this reading
        // The INCR value (the size to come) is no text.
        if (type != XCB_NONE && type != incr &&
            !text.Take({static_cast<const char*>(xcb_get_property_value(reply.p)), length}))
            return true;
        if (whole) return true;
        offset += static_cast<uint32_t>(length / 4);
    }
}

bool WaitForNewPart(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                    std::chrono::steady_clock::time_point deadline) {
    return WaitForEvent(c, deadline, [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == window && notify.atom == property &&
               notify.state == XCB_PROPERTY_NEW_VALUE;
    });
}

// The parts left once the text has all a paste can use, each deleted
// unread: an owner left in the middle of sending (xclip, for one) would
// answer no one else. Each part is awaited kPatience, as while reading; an
// owner still sending after kLettingFinish is left (100 MB takes well
// under a second).
void LetTheOwnerFinish(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    const auto end = std::chrono::steady_clock::now() + kLettingFinish;
    while (WaitForNewPart(c, window, property, std::min(PatienceFromNow(), end))) {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr)};
        xcb_delete_property(c, window, property);
        xcb_flush(c);
        if (!reply.p || reply.p->bytes_after == 0) return;  // the empty part: all has come
    }
}

// The rest of a text the owner sends in parts (the INCR protocol): each part
// is a new value of `property`, taken and deleted; an empty one ends it.
// Once the text has all a paste can use, the rest is not read. The owner
// has until kPatience after each part for the next.
bool ReceiveInParts(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t incr,
                    PasteExtent& text) {
    for (;;) {
        if (!WaitForNewPart(c, window, property, PatienceFromNow())) return false;
        const std::size_t before = text.Bytes().size();
        xcb_atom_t type = XCB_NONE;
        bool whole = false;
        if (!TakeProperty(c, window, property, incr, type, text, whole)) return false;
        if (!text.Wanted()) {
            if (!whole) {
                xcb_delete_property(c, window, property);
                xcb_flush(c);
            }
            LetTheOwnerFinish(c, window, property);
            return true;
        }
        if (text.Bytes().size() == before) return true;  // the empty part: all has come
    }
}

enum class Conversion { Text, Refused, Silent, Failed };

// Asks the owner for the text in form `target` into `text`: none of it
// beyond what a paste can use is read, however much the owner offers.
Conversion Convert(xcb_connection_t* c, xcb_window_t window, const xcb_atom_t* atoms,
                   xcb_atom_t target, PasteExtent& text) {
    xcb_convert_selection(c, window, atoms[kClipboard], target, atoms[kProperty], XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_atom_t property = XCB_NONE;
    const bool notified = WaitForEvent(c, PatienceFromNow(), [&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_SELECTION_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor != window) return false;
        property = notify.property;
        return true;
    });
    if (!notified) return Conversion::Silent;  // no answer in time
    if (property == XCB_NONE) return Conversion::Refused;
    xcb_atom_t type = XCB_NONE;
    bool whole = false;
    if (!TakeProperty(c, window, property, atoms[kIncr], type, text, whole))
        return Conversion::Failed;
    if (type != atoms[kIncr]) return Conversion::Text;
    // Too long for one property: taking the INCR value asked for the parts.
    return ReceiveInParts(c, window, property, atoms[kIncr], text) ? Conversion::Text
                                                                   : Conversion::Silent;
}

// Asks the owner of CLIPBOARD for its text, as UTF-8 or else as Latin-1,
// over a connection of our own so that a silent owner costs at most
// kPatience.
Answer AskTheOwner(QString& text) {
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
    for (const auto encoding : {PasteExtent::Encoding::Utf8, PasteExtent::Encoding::Latin1}) {
        const bool utf8 = encoding == PasteExtent::Encoding::Utf8;
        PasteExtent extent(encoding);
        const xcb_atom_t target = utf8 ? atoms[kUtf8String] : xcb_atom_t{XCB_ATOM_STRING};
        switch (Convert(c, window, atoms, target, extent)) {
            case Conversion::Text: {
                const std::string& bytes = extent.Bytes();
                const auto size = static_cast<qsizetype>(bytes.size());
                text = utf8 ? QString::fromUtf8(bytes.data(), size)
                            : QString::fromLatin1(bytes.data(), size);
                return Answer::Text;
            }
            case Conversion::Refused:
                continue;
            case Conversion::Silent:
                return Answer::Nothing;
            case Conversion::Failed:
                return Answer::AskQt;
        }
    }
    return Answer::AskQt;  // neither form: Qt knows others
}

// What of a text from Qt's clipboard a paste can use. Qt has read it whole
// by then (on Wayland there is no reading of our own), but no more of it
// is kept than a paste of our own reading would keep.
QString Bounded(const QString& text) {
    PasteExtent extent(PasteExtent::Encoding::Utf8);
    const QByteArray utf8 = text.toUtf8();
    extent.Take({utf8.constData(), static_cast<std::size_t>(utf8.size())});
    const std::string& kept = extent.Bytes();
    return QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
}

}  // namespace

std::optional<QString> ClipboardTextToPaste() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard()) {
        QString text;
        switch (AskTheOwner(text)) {
            case Answer::Text:
                return text;
            case Answer::Nothing:
                return std::nullopt;
            case Answer::AskQt:
                break;
        }
    }
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return Bounded(data->text());
}

}  // namespace qtwin
