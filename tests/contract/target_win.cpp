// The contract's adapter for the real USER32 (under Wine, or Windows): keys
// go in through SendInput as the keyboard's would, steps run from a timer
// of the modal loop once no input is waiting.
#include <oleacc.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "tests/contract/contract.h"

namespace contract::target {

namespace {
// One running session: the dialog it drives and the step to call. While its entry is in the map,
// ActiveBox does not take that dialog for a message box.
struct Ticker {
    HWND dialog;
    std::function<bool()> tick;
};

// Keyed by the timer's id. RunTicks adds the entries, OnTimer removes them and ActiveBox reads
// them.
std::map<UINT_PTR, std::shared_ptr<Ticker>>& Tickers() {
    static std::map<UINT_PTR, std::shared_ptr<Ticker>> tickers;
    return tickers;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Tickers().find(id);
    // KillTimer does not take back a WM_TIMER already posted, so a late one may carry an id that
    // is gone from the map.
    if (it == Tickers().end()) return;
    // This copy keeps the Ticker alive while its step runs: the step may enter a nested modal
    // loop, where the same timer can fire again and erase the entry.
    const std::shared_ptr<Ticker> ticker = it->second;
    // The keys before, and what handling them posted, must have been
    // handled, and the dialog shown.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) != 0 || !IsWindowVisible(ticker->dialog))
        return;
    if (!ticker->tick()) {
        KillTimer(nullptr, id);
        // Erased by id and not through the iterator, which may no longer be valid once the step
        // has run.
        Tickers().erase(id);
    }
}

// Queues one key transition, down or up. SendInput returns before the dialog has handled the key,
// which is why OnTimer waits for the queue to empty before the next step.
void Send(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

// The modal box now active: a shown window that no session runs.
HWND ActiveBox() {
    // GetActiveWindow sees just the calling thread's windows, so another program in front gives
    // null here.
    const HWND active = GetActiveWindow();
    if (active == nullptr || !IsWindowVisible(active)) return nullptr;
    for (const auto& [id, ticker] : Tickers())
        if (ticker->dialog == active) return nullptr;
    return active;
}
}  // namespace

const char* Name() { return "USER32"; }

bool Start(int, char**) { return true; }

void Stop() {}

void RunTicks(HWND dialog, std::function<bool()> tick) {
    // With no window, the system picks a new id, and the callback is run by whichever message loop
    // is dispatching on this thread, a dialog's or a message box's.
    const UINT_PTR id = SetTimer(nullptr, 0, 20, &OnTimer);
    // Adding the entry after SetTimer is early enough, as the timer cannot call back until this
    // thread dispatches messages.
    Tickers()[id] = std::make_shared<Ticker>(Ticker{dialog, std::move(tick)});
}

// The modifiers go down before the key and come up after it in reverse: Ctrl+V is Ctrl down, V
// down, V up, Ctrl up. One left down would change the keys that follow.
void PressKey(unsigned vk, Mods mods) {
    if (mods.control) Send(VK_CONTROL, false);
    if (mods.alt) Send(VK_MENU, false);
    if (mods.shift) Send(VK_SHIFT, false);
    Send(static_cast<WORD>(vk), false);
    Send(static_cast<WORD>(vk), true);
    if (mods.shift) Send(VK_SHIFT, true);
    if (mods.alt) Send(VK_MENU, true);
    if (mods.control) Send(VK_CONTROL, true);
}

HWND Focus() { return GetFocus(); }

HWND OpenBox() { return ActiveBox(); }

std::optional<std::string> ClipboardText() {
    std::string text;
    // No value means the clipboard could not be opened; an open clipboard without text gives an
    // empty string.
    if (!OpenClipboard(nullptr)) return std::nullopt;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// MSAA's own object for the window's client area, as a screen reader gets it.
std::optional<AccessibleFacts> Accessible(HWND window) {
    // COM is initialised at the first call and stays so; if that fails, later calls give no facts
    // either.
    static const bool com = SUCCEEDED(CoInitialize(nullptr));
    if (!com) return std::nullopt;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return std::nullopt;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // Takes over the BSTR and frees it. The count n includes the closing NUL, so "Go" gives n = 3
    // and a string of 2 characters.
    const auto text = [](BSTR b) {
        std::string out;
        if (b == nullptr) return out;
        const int n = WideCharToMultiByte(CP_ACP, 0, b, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1) {
            out.resize(static_cast<std::size_t>(n - 1));
            WideCharToMultiByte(CP_ACP, 0, b, -1, out.data(), n, nullptr, nullptr);
        }
        SysFreeString(b);
        return out;
    };
    AccessibleFacts facts;
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) facts.role = role.lVal;
    BSTR name = nullptr, shortcut = nullptr;
    // Compared with S_OK because S_FALSE, which SUCCEEDED would accept, means that the object has
    // no name.
    if (object->get_accName(self, &name) == S_OK) facts.name = text(name);
    if (object->get_accKeyboardShortcut(self, &shortcut) == S_OK) facts.shortcut = text(shortcut);
    VARIANT state{};
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) {
        facts.readOnly = state.lVal & STATE_SYSTEM_READONLY;
        facts.focusable = state.lVal & STATE_SYSTEM_FOCUSABLE;
        facts.isDefault = state.lVal & STATE_SYSTEM_DEFAULT;
        facts.unavailable = state.lVal & STATE_SYSTEM_UNAVAILABLE;
    }
    object->Release();
    return facts;
}

void Paste(const std::string& text) {
    // EmptyClipboard makes the window given here the clipboard's owner; with a null window
    // SetClipboardData would fail.
    if (OpenClipboard(GetActiveWindow())) {
        EmptyClipboard();
        if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
            char* bytes = static_cast<char*>(GlobalLock(data));
            std::memcpy(bytes, text.data(), text.size());
            bytes[text.size()] = 0;
            GlobalUnlock(data);
            // Once this succeeds the memory belongs to the system, so it is not freed here.
            SetClipboardData(CF_TEXT, data);
        }
        CloseClipboard();
    }
    // The clipboard is closed by now, so that the control handling Ctrl+V can open it.
    PressKey('V', {.control = true});
}

}  // namespace contract::target
