// Small steps the contract's checks share: moving the focus as the program
// does, reading an edit's selection and a control's dialog code.
#pragma once

#include <string>
#include <utility>

#include "tests/contract/contract.h"

#ifndef WM_NEXTDLGCTL
#define WM_NEXTDLGCTL 0x0028
#endif
#ifndef WM_GETDLGCODE
#define WM_GETDLGCODE 0x0087
#endif
#ifndef EM_GETSEL
#define EM_GETSEL 0x00B0
#endif

namespace contract {

inline void MoveFocus(HWND dialog, HWND control) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// EM_GETSEL's start and end.
inline std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

inline LRESULT DialogCodeOf(HWND control) { return SendMessageA(control, WM_GETDLGCODE, 0, 0); }

inline void ExpectSelection(HWND edit, DWORD from, DWORD to, const std::string& when) {
    const auto [start, end] = SelectionOf(edit);
    if (start != from || end != to)
        Fail(when + ": selection " + std::to_string(start) + ".." + std::to_string(end) +
             ", want " + std::to_string(from) + ".." + std::to_string(to));
}

// A text with its control characters spelled out, for a failure's message.
inline std::string Spelled(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '\r'   ? std::string("\\r")
               : c == '\n' ? std::string("\\n")
               : c == '\0' ? std::string("\\0")
                           : std::string(1, c);
    return out;
}

inline void ExpectText(HWND window, const std::string& want, const std::string& when) {
    const std::string got = TextOf(window);
    if (got != want) Fail(when + ": \"" + Spelled(got) + "\", want \"" + Spelled(want) + "\"");
}

}  // namespace contract
