// The contract's adapter for the page's driver, in a real browser: the
// runner (run_dom.py) presses each key through the browser's own input, as
// the user does, and the steps run from the page's modal loops once the
// page has no input waiting.
#include <emscripten.h>

#include "providers/emulation/embedded_res.h"
#include "providers/emulation/window_model.h"
#include "providers/web/dom_driver.h"
#include "providers/web/resources.h"
#include "tests/contract/contract.h"
#include "tests/contract/model_target.h"

// clang-format off
// Keys wait in window.tobrelContract.requests until the runner presses them;
// until it has, the page counts as having input on its way.
EM_JS(void, contract_setup, (), {
    window.tobrelContract = { requests: [], pressing: 0 };
    tobrelBridge.busy.push(() => window.tobrelContract.requests.length > 0 ||
                                 window.tobrelContract.pressing > 0);
});
EM_JS(void, contract_press_key, (unsigned vk, int shift, int control, int alt), {
    window.tobrelContract.requests.push({ vk: vk, shift: !!shift, control: !!control, alt: !!alt });
});
// clang-format on

namespace contract::target {

const char* Name() { return "DOM"; }

bool Start(int, char**) {
    contract_setup();
    web::InstallDriver();
    return web::RegisterResources(emulation::EmbeddedResources());
}

void Stop() {}

void RunTicks(HWND, std::function<bool()> tick) {
    PostTicks([](std::function<void()> task) { web::AfterInput(std::move(task)); },
              std::move(tick));
}

void PressKey(unsigned vk, Mods mods) {
    contract_press_key(vk, mods.shift ? 1 : 0, mods.control ? 1 : 0, mods.alt ? 1 : 0);
}

HWND Focus() {
    emulation::Dialog* dialog = emulation::Dialog::Active();
    emulation::Control* focused = dialog ? emulation::TheDriver().Focus(*dialog) : nullptr;
    return focused ? focused->Handle() : nullptr;
}

HWND OpenBox() { return ModelOpenBox(); }

// The page's clipboard is the browser's, read back only with the user's leave.
std::optional<std::string> ClipboardText() { return std::nullopt; }

}  // namespace contract::target
