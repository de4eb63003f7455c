// What the adapters of the window model's drivers (null and page) share:
// steps run as tasks of the driver's queue, and the open box found in the
// model itself.
#pragma once

#include <functional>
#include <memory>
#include <utility>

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

}  // namespace contract::target
