// The contract's adapter for the null driver: keys go in as the driver's
// key events, steps run as tasks of its modal pump.
#include <memory>

#include "providers/emulation/ansi.h"
#include "providers/emulation/embedded_res.h"
#include "providers/emulation/message_box.h"
#include "providers/emulation/window_model.h"
#include "providers/null/null_driver.h"
#include "tests/contract/contract.h"

namespace contract::target {

namespace {
struct Ticker {
    std::function<bool()> tick;
    bool done = false;
};

// The next tick is posted before this one runs, so that a step that opens
// a modal box finds it in the box's pump.
void Schedule(const std::shared_ptr<Ticker>& ticker) {
    nulldriver::Post([ticker] {
        if (ticker->done) return;
        Schedule(ticker);
        if (!ticker->tick()) ticker->done = true;
    });
}
}  // namespace

const char* Name() { return "null"; }

bool Start(int, char**) {
    nulldriver::Install(emulation::EmbeddedResources());
    return true;
}

void Stop() {}

void RunTicks(HWND, std::function<bool()> tick) {
    Schedule(std::make_shared<Ticker>(Ticker{std::move(tick)}));
}

void PressKey(unsigned vk, Mods mods) {
    nulldriver::PressKey(vk, mods.shift, mods.control, mods.alt);
}

HWND Focus() { return nulldriver::Focus(); }

HWND OpenBox() {
    emulation::Dialog* d = emulation::Dialog::Active();
    return d && emulation::IsMessageBox(*d) ? d->Handle() : nullptr;
}

std::optional<std::string> ClipboardText() {
    return emulation::ToAnsi(nulldriver::ClipboardText());
}

}  // namespace contract::target
