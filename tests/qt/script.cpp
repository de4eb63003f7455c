/*
 * Walks the queued steps from the event loop once Start is called. Each poll either waits again or
 * advances, arms the next poll and acts, until no step is left. After a timeout the polls close
 * one box or dialog per pass, until none is open.
 */
#include "tests/qt/script.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "providers/qt/qtwin_testing.h"

namespace {
constexpr int kPollMs = 2;
constexpr int kPatienceMs = 5000;
}  // namespace

Script& Script::When(std::string what, Condition ready, Action act) {
    m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
    return *this;
}

void Script::Start() {
    QTimer::singleShot(0, this, [this] { Poll(); });
}

void Script::Poll() {
    if (m_aborted) {
        Abort();
        return;
    }
    if (m_next == m_steps.size()) return;
    Step& step = m_steps[m_next];
    if (step.ready && !step.ready()) {
        // Counts 2 ms a poll, not clock time: a step fails on its 2501st unready poll, however
        // long those took.
        m_waitedMs += kPollMs;
        if (m_waitedMs > kPatienceMs) {
            ADD_FAILURE() << "step " << m_next << " (" << step.what << ") never became ready";
            m_aborted = true;
        }
        QTimer::singleShot(kPollMs, this, [this] { Poll(); });
        return;
    }
    ++m_next;
    m_waitedMs = 0;
    // The next poll is due before this step acts, so it runs inside any
    // loop the action opens.
    QTimer::singleShot(kPollMs, this, [this] { Poll(); });
    step.act();
}

void Script::Abort() {
    if (HWND box = qtwin::testing::MessageBoxHandle())
        EndDialog(box, IDOK);
    else if (HWND dialog = qtwin::testing::ActiveDialog())
        EndDialog(dialog, IDCANCEL);
    else
        return;
    QTimer::singleShot(kPollMs, this, [this] { Abort(); });
}
