// The contract's adapter for the null driver: keys go in as the driver's
// key events, steps run as tasks of its modal pump.
#include "providers/emulation/ansi.h"
#include "providers/emulation/embedded_res.h"
#include "providers/null/null_driver.h"
#include "tests/contract/contract.h"
#include "tests/contract/model_target.h"

namespace contract::target {

const char* Name() { return "null"; }

bool Start(int, char**) {
    nulldriver::Install(emulation::EmbeddedResources());
    return true;
}

void Stop() {}

void RunTicks(HWND, std::function<bool()> tick) {
    PostTicks([](std::function<void()> task) { nulldriver::Post(std::move(task)); },
              std::move(tick));
}

void PressKey(unsigned vk, Mods mods) {
    nulldriver::PressKey(vk, mods.shift, mods.control, mods.alt);
}

HWND Focus() { return nulldriver::Focus(); }

HWND OpenBox() { return ModelOpenBox(); }

std::optional<std::string> ClipboardText() {
    return emulation::ToAnsi(nulldriver::ClipboardText());
}

std::optional<AccessibleFacts> Accessible(HWND window) {
    return FactsOf(nulldriver::Accessible(window));
}

void Paste(const std::string& text) {
    nulldriver::SetClipboardText(emulation::FromAnsi(text));
    PressKey('V', {.control = true});
}

}  // namespace contract::target
