// Drives a program that runs modal loops: a list of steps, each waiting
// until its condition holds and then acting, polled from fresh single-shot
// timers so that a step may open a nested loop (a modal box, a menu) while
// the next step already waits inside it.
//
// A step that waits too long fails the test and ends every open box and
// dialog, so that the program under test returns.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class Script : public QObject {
  public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // Waits until `ready` holds, then runs `act`; `what` names it in failures.
    Script& When(std::string what, Condition ready, Action act);
    Script& Then(std::string what, Action act) {
        return When(std::move(what), nullptr, std::move(act));
    }

    void Start();
    bool Finished() const { return m_next == m_steps.size() && !m_aborted; }

  private:
    struct Step {
        std::string what;
        Condition ready;
        Action act;
    };
    void Poll();
    void Abort();

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_waitedMs = 0;
    bool m_aborted = false;
};
