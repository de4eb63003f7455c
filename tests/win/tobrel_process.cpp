/*
 * Runs one Tobrel process and works its windows from outside it. Start comes first, because it
 * fills in the process handles and id that the exit wait, the window search and the destructor
 * read. Window texts and typed characters go through Send, which limits the wait for each message,
 * while start-up and clipboard access poll through WaitFor. The functions outside the class keep
 * no state between calls.
 */
#include "tests/win/tobrel_process.h"

namespace {

// The limit holds per message, so TextOf, which sends two, can wait about twice this long.
constexpr DWORD kReplyMs = 3000;

// Returns whether the window replied in time; the message's own answer goes to `result`, so a
// reply of 0 is not mistaken for a time-out.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr) {
    DWORD_PTR ignored = 0;
    return ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kReplyMs,
                                 result ? result : &ignored) != 0;
}

struct FindArgs {
    DWORD processId;
    std::string_view title;
    HWND except;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* args = reinterpret_cast<FindArgs*>(param);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != args->processId || window == args->except || !::IsWindowVisible(window))
        return TRUE;
    char title[256] = "";
    ::GetWindowTextA(window, title, sizeof title);  // a top-level title, no message needed
    if (args->title != title) return TRUE;
    args->found = window;
    // Returning FALSE ends the enumeration, so the first match is kept; without one, `found` stays
    // null.
    return FALSE;
}

}  // namespace

TobrelProcess::~TobrelProcess() {
    // A null handle means no process was created, so there is nothing to end or close.
    if (m_info.hProcess == nullptr) return;
    if (!WaitForExit(0)) ::TerminateProcess(m_info.hProcess, 1);
    ::CloseHandle(m_info.hThread);
    ::CloseHandle(m_info.hProcess);
}

bool TobrelProcess::Start(const std::string& exePath) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The quotes keep a path with spaces together as the program's first argument.
    std::string commandLine = "\"" + exePath + "\"";
    if (!::CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &m_info))
        return false;
    ::WaitForInputIdle(m_info.hProcess, 10000);
    // An idle process may not show its window yet, hence the polling. After a time-out the process
    // still belongs to this object, and the destructor ends it.
    return WaitFor([&] { return (m_main = FindWindowTitled("Tobrel")) != nullptr; }, 10000);
}

bool TobrelProcess::WaitForExit(DWORD ms) const {
    return ::WaitForSingleObject(m_info.hProcess, ms) == WAIT_OBJECT_0;
}

HWND TobrelProcess::FindWindowTitled(std::string_view title, HWND except) const {
    FindArgs args{m_info.dwProcessId, title, except, nullptr};
    ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&args));
    return args.found;
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (done()) return true;
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives
        // 0x20, or 32 ms. As `done` is tested first, it runs at least once even when `ms` is 0.
        if (::GetTickCount() - start >= ms) return false;
        ::Sleep(10);
    }
}

std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (window == nullptr || !Send(window, WM_GETTEXTLENGTH, 0, 0, &length)) return "<no answer>";
    // WM_GETTEXT counts the terminator in the buffer size, so a length of 5 needs 6 bytes.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied))
        return "<no answer>";
    // The copied count leaves out the terminator, so this trims it and any surplus length.
    text.resize(copied);
    return text;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    // Walks direct children only; windows nested deeper are not listed.
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would see only the calling thread's own queue, so the owning thread is asked about
    // instead.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

void SelectAll(HWND edit) { Send(edit, EM_SETSEL, 0, -1); }

bool TypeChars(HWND edit, std::string_view chars) {
    // The unsigned cast keeps a byte such as 0xE9 at 233 instead of sign-extending it. The first
    // time-out stops the loop, with the earlier characters already delivered.
    for (char ch : chars)
        if (!Send(edit, WM_CHAR, static_cast<unsigned char>(ch), 1)) return false;
    return true;
}

void PostChar(HWND edit, char ch) {
    ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

// SendInput takes no window: the keys go to whatever has the keyboard focus, so the target must be
// in the foreground beforehand.
void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    for (WORD modifier : modifiers) add(modifier, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    // Modifiers are released in reverse order, after the key: Ctrl+V becomes Ctrl down, V down, V
    // up, Ctrl up.
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        add(*it, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace {
// The owner of the clipboard may hold it open for a moment; try for a while.
bool OpenClipboardSoon() {
    return WaitFor([] { return ::OpenClipboard(nullptr) != 0; }, 2000);
}
}  // namespace

std::string ClipboardText() {
    if (!OpenClipboardSoon()) return "<clipboard busy>";
    std::string text = "<none>";
    // The handle stays the clipboard's property, so the text is copied before closing and the
    // handle is not freed.
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

bool SetClipboardUnicodeText(const std::wstring& text) {
    if (!OpenClipboardSoon()) return false;
    ::EmptyClipboard();
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool ok = false;
    if (data != nullptr) {
        if (auto* chars = static_cast<wchar_t*>(::GlobalLock(data))) {
            text.copy(chars, text.size());
            chars[text.size()] = L'\0';
            ::GlobalUnlock(data);
            ok = ::SetClipboardData(CF_UNICODETEXT, data) != nullptr;
        }
        // Once SetClipboardData succeeds the system owns the memory; it is freed here only when
        // the handover did not happen.
        if (!ok) ::GlobalFree(data);
    }
    ::CloseClipboard();
    return ok;
}

bool SetClipboardText(const std::string& text) {
    if (!OpenClipboardSoon()) return false;
    ::EmptyClipboard();
    // The size is in bytes with one for the terminator, so "abc" takes 4.
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    bool ok = false;
    if (data != nullptr) {
        if (char* chars = static_cast<char*>(::GlobalLock(data))) {
            text.copy(chars, text.size());
            chars[text.size()] = '\0';
            ::GlobalUnlock(data);
            ok = ::SetClipboardData(CF_TEXT, data) != nullptr;
        }
        if (!ok) ::GlobalFree(data);
    }
    ::CloseClipboard();
    return ok;
}
