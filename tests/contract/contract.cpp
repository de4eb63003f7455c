// The contract suite's runner and dialog sessions, the same on every target.
#include "tests/contract/contract.h"

#include <cstdio>
#include <utility>

namespace contract {

namespace {

// Static registrations fill one list before main starts, and main runs that list in order,
// pointing two globals at per-check locals that Fail and Skip write into. A check usually queues
// steps on a Session and calls Run, which blocks in a modal dialog. Proc logs the dialog's
// messages and, on WM_INITDIALOG, starts the ticks that take one step each and finally end the
// dialog.
struct Check {
    const char* name;
    void (*run)();
};

// A function-local static, so the list exists for the first Registration whichever source file is
// initialized first.
std::vector<Check>& Checks() {
    static std::vector<Check> checks;
    return checks;
}

// Null outside a running check, when Fail and Skip do nothing.
std::vector<std::string>* g_failures = nullptr;
std::string* g_skipped = nullptr;
Session* g_session = nullptr;  // the innermost session running

bool Recorded(UINT message) {
    return message == WM_INITDIALOG || message == WM_COMMAND || message == WM_SYSCOMMAND ||
           message == WM_CLOSE;
}

}  // namespace

Registration::Registration(const char* name, void (*check)()) { Checks().push_back({name, check}); }

void Fail(const std::string& what) {
    if (g_failures) g_failures->push_back(what);
}

void Skip(const std::string& why) {
    if (g_skipped) *g_skipped = why;
}

std::string TextOf(HWND window) {
    char buffer[512];
    // Text beyond 511 characters is cut off, as the buffer also holds the terminator.
    const int n = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

Session::Session(int templateId, LPARAM initParam)
    : m_template(templateId), m_initParam(initParam) {}

Session::~Session() = default;

Session& Session::Then(std::function<void()> step) {
    m_steps.push_back(std::move(step));
    return *this;
}

Session& Session::Key(unsigned vk, Mods mods) {
    return Then([vk, mods] { target::PressKey(vk, mods); });
}

std::vector<WORD> Session::Notifications(int id) const {
    std::vector<WORD> codes;
    // A nonzero lParam is the control's handle, so menu and accelerator commands are left out. The
    // cast to short lets an id of -1, which arrives as 0xFFFF, match.
    for (const Message& m : m_log)
        if (m.message == WM_COMMAND && static_cast<short>(LOWORD(m.wParam)) == id && m.lParam != 0)
            codes.push_back(HIWORD(m.wParam));
    return codes;
}

INT_PTR Session::Run() {
    // Saved so that a step may run another Session inside this one.
    m_outer = g_session;
    g_session = this;
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_template),
                                           nullptr, &Session::Proc, m_initParam);
    g_session = m_outer;
    // m_next counts the steps started: if the second of three ends the dialog, it is 2 and the
    // report names step 3 of 3. A last step may end the dialog without a failure.
    if (m_next < m_steps.size())
        Fail("the dialog ended before step " + std::to_string(m_next + 1) + " of " +
             std::to_string(m_steps.size()));
    return result;
}

bool Session::Tick() {
    if (m_ended) return false;
    if (m_next < m_steps.size()) {
        // Taken before it runs: a step that opens a modal box runs the next
        // ones from inside the box's loop.
        const std::function<void()>& step = m_steps[m_next++];
        step();
        return true;
    }
    // Reached one tick after the last step, so that step's input is handled first. The flag stops
    // a later tick from ending the dialog again.
    m_ended = true;
    EndDialog(m_dialog, kEndedByTheSteps);
    return false;
}

INT_PTR CALLBACK Session::Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Session* s = g_session;
    if (s == nullptr) return FALSE;
    if (message == WM_INITDIALOG && s->m_dialog == nullptr) s->m_dialog = hWnd;
    // Drops what arrives before WM_INITDIALOG has set the handle, and an outer dialog's messages
    // while a nested session runs.
    if (hWnd != s->m_dialog) return FALSE;
    if (Recorded(message)) s->m_log.push_back({message, wParam, lParam});
    INT_PTR result = FALSE;
    // A handler that returns true for WM_INITDIALOG keeps the ticks from starting, so no step
    // would run.
    if (s->handler && s->handler(hWnd, message, wParam, lParam, &result)) return result;
    if (message == WM_INITDIALOG) {
        target::RunTicks(hWnd, [s] { return s->Tick(); });
        return s->initResult;
    }
    return FALSE;
}

}  // namespace contract

int main(int argc, char** argv) {
    using namespace contract;
    // Unbuffered, so the results so far are out even if a check crashes.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!target::Start(argc, argv)) {
        std::printf("the %s target cannot start here\n0 passed, 1 failed\n", target::Name());
        return 1;
    }
    // The reference runs every check: a check another target skips fails there.
    const bool reference = std::string(target::Name()) == "USER32";
    int passed = 0, failed = 0, skippedChecks = 0;
    for (const Check& check : Checks()) {
        std::vector<std::string> failures;
        std::string skipped;
        g_failures = &failures;
        g_skipped = &skipped;
        check.run();
        // Cleared before the locals they point to go out of scope.
        g_failures = nullptr;
        g_skipped = nullptr;
        // A failure outweighs a skip: a check with both is reported as failed.
        if (!skipped.empty() && failures.empty()) {
            if (!reference) {
                failures.push_back("skipped here (" + skipped + "), and the reference runs it");
            } else {
                std::printf("skip %s: %s\n", check.name, skipped.c_str());
                ++skippedChecks;
                continue;
            }
        }
        if (failures.empty()) {
            std::printf("ok   %s\n", check.name);
            ++passed;
            continue;
        }
        std::printf("FAIL %s\n", check.name);
        for (const std::string& f : failures) std::printf("       %s\n", f.c_str());
        ++failed;
    }
    target::Stop();
    if (skippedChecks > 0) std::printf("%d skipped\n", skippedChecks);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
