// What the adapters of the window model's drivers (null and page) share:
// steps run as tasks of the driver's queue, and the open box found in the
// model itself.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "providers/emulation/accessibility.h"
#include "providers/emulation/ansi.h"
#include "providers/emulation/message_box.h"
#include "providers/emulation/window_model.h"

namespace contract::target {

// Runs `tick` from the driver's queue until it returns false. `post` queues
// a task. The next tick is queued before this one runs, so that a step that
// opens a modal box has the ticks go on in the box's loop.
template <class Post>
void PostTicks(Post post, std::function<bool()> tick) {
    struct Ticker {
        std::function<bool()> tick;
        bool done = false;
    };
    struct Scheduler {
        static void Next(Post post, const std::shared_ptr<Ticker>& ticker) {
            post([post, ticker] {
                if (ticker->done) return;
                Next(post, ticker);
                if (!ticker->tick()) ticker->done = true;
            });
        }
    };
    Scheduler::Next(post, std::make_shared<Ticker>(Ticker{std::move(tick)}));
}

// The message box now running, or none.
inline HWND ModelOpenBox() {
    emulation::Dialog* d = emulation::Dialog::Active();
    return d && emulation::IsMessageBox(*d) ? d->Handle() : nullptr;
}

// A record of the model's in MSAA's terms: its roles, "Alt+" and the key.
inline AccessibleFacts FactsOf(const emulation::AccessibleRecord& record) {
    using R = emulation::AccessibleRole;
    AccessibleFacts facts;
    switch (record.role) {
        case R::Dialog:
            facts.role = 0x12;
            break;
        case R::Alert:
            facts.role = 0x08;
            break;
        case R::Label:
            facts.role = 0x29;
            break;
        case R::Group:
            facts.role = 0x14;
            break;
        case R::Edit:
            facts.role = 0x2A;
            break;
        case R::PushButton:
            facts.role = 0x2B;
            break;
        case R::Picture:
            facts.role = 0x28;
            break;
        case R::Other:
            facts.role = 0x0A;
            break;
    }
    facts.name = emulation::ToAnsi(record.name);
    if (record.shortcut != 0)
        facts.shortcut = "Alt+" + emulation::ToAnsi(std::u16string(1, record.shortcut));
    if (facts.shortcut.size() == 5 && facts.shortcut[4] >= 'a' && facts.shortcut[4] <= 'z')
        facts.shortcut[4] = static_cast<char>(facts.shortcut[4] - 'a' + 'A');
    facts.readOnly = record.readOnly;
    facts.focusable = record.focusable;
    facts.isDefault = record.defaultButton;
    facts.unavailable = record.disabled;
    return facts;
}

}  // namespace contract::target
