// Message maps: static tables that bind a window message, a command
// notification code and a control identifier to a handler method.
//
// Each class that handles messages declares TOBREL_DECLARE_MESSAGE_MAP() and
// defines its table with the helpers below; the table names the base class's
// map, which is searched after the class's own. The entries are typed: each
// helper checks the handler's signature when the table is compiled.
#pragma once

#include <span>

#include "win32/win32.h"

class CCmdTarget;

// Calls one handler; `result` is the message's result when it is handled.
using MessageThunk = LRESULT (*)(CCmdTarget& target, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
    UINT message;  // window message
    UINT code;     // WM_COMMAND notification code; unused for other messages
    UINT id;       // WM_COMMAND control or command identifier; unused otherwise
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* base;  // searched after this one; null ends the chain
    std::span<const MessageMapEntry> entries;
};

namespace message_map_detail {
template <class>
struct MemberOf;
template <class T, class F>
struct MemberOf<F T::*> {
    using Class = T;
};
template <auto Handler>
using ClassOf = typename MemberOf<decltype(Handler)>::Class;
}  // namespace message_map_detail

// WM_COMMAND with notification `code` from control (or command) `id`: void().
template <auto Handler>
constexpr MessageMapEntry OnCommandEntry(UINT code, UINT id) {
    using T = message_map_detail::ClassOf<Handler>;
    return {WM_COMMAND, code, id, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(t).*Handler)();
                return 0;
            }};
}

// A menu or accelerator command `id` (notification code 0): void().
template <auto Handler>
constexpr MessageMapEntry OnMenuCommandEntry(UINT id) {
    return OnCommandEntry<Handler>(0, id);
}

// WM_SYSCOMMAND: void(UINT nID, LPARAM lParam).
template <auto Handler>
constexpr MessageMapEntry OnSysCommandEntry() {
    using T = message_map_detail::ClassOf<Handler>;
    return {WM_SYSCOMMAND, 0, 0, [](CCmdTarget& t, WPARAM w, LPARAM l) -> LRESULT {
                (static_cast<T&>(t).*Handler)(static_cast<UINT>(w), l);
                return 0;
            }};
}

// WM_PAINT: void().
template <auto Handler>
constexpr MessageMapEntry OnPaintEntry() {
    using T = message_map_detail::ClassOf<Handler>;
    return {WM_PAINT, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
                (static_cast<T&>(t).*Handler)();
                return 0;
            }};
}

// WM_QUERYDRAGICON: HCURSOR(), the cursor shown while the minimized window is dragged.
template <auto Handler>
constexpr MessageMapEntry OnQueryDragIconEntry() {
    using T = message_map_detail::ClassOf<Handler>;
    return {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget& t, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>((static_cast<T&>(t).*Handler)());
            }};
}

#define TOBREL_DECLARE_MESSAGE_MAP()              \
  protected:                                      \
    static const MessageMap* GetThisMessageMap(); \
    const MessageMap* GetMessageMap() const override

// Defines `theClass`'s map over `baseClass`'s; the entries follow as arguments.
#define TOBREL_MESSAGE_MAP(theClass, baseClass, ...)                          \
    const MessageMap* theClass::GetThisMessageMap() {                         \
        static constexpr MessageMapEntry entries[] = {__VA_ARGS__};           \
        static const MessageMap map{baseClass::GetThisMessageMap(), entries}; \
        return &map;                                                          \
    }                                                                         \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }
