// The contract's adapter for the page's driver, in a real browser: the
// runner (run_dom.py) presses each key through the browser's own input, as
// the user does, and the steps run from the page's modal loops once the
// page has no input waiting.
#include <emscripten.h>

#include <cstdint>

#include "providers/emulation/ansi.h"
#include "providers/emulation/embedded_res.h"
#include "providers/emulation/window_model.h"
#include "providers/web/dom_driver.h"
#include "providers/web/resources.h"
#include "tests/contract/contract.h"
#include "tests/contract/model_target.h"

// clang-format off
// Keys wait in window.tobrelContract.requests until the runner presses them;
// until it has, the page counts as having input on its way.
// What the page puts on the clipboard is kept where the adapter reads it back:
// the text it gives the clipboard API, or else what its copy command copies.
EM_JS(void, contract_setup, (), {
    window.tobrelContract = { requests: [], pressing: 0, copied: null };
    if (navigator.clipboard && navigator.clipboard.writeText) {
        const write = navigator.clipboard.writeText.bind(navigator.clipboard);
        navigator.clipboard.writeText = (text) => {
            window.tobrelContract.copied = text;
            return write(text);
        };
    }
    document.addEventListener('copy', (e) => {
        const el = e.target;
        if (e.defaultPrevented && e.clipboardData) {
            window.tobrelContract.copied = e.clipboardData.getData('text/plain');
        } else if (el && 'selectionStart' in el && el.id !== 'contract-source') {
            window.tobrelContract.copied = el.value.substring(el.selectionStart, el.selectionEnd);
        }
    });
    tobrelBridge.busy.push(() => window.tobrelContract.requests.length > 0 ||
                                 window.tobrelContract.pressing > 0);
});
EM_JS(void, contract_press_key, (unsigned vk, int shift, int control, int alt), {
    window.tobrelContract.requests.push({ vk: vk, shift: !!shift, control: !!control, alt: !!alt });
});
// What assistive technology is told of a window, read from the page's
// element as ARIA has it (the engines' own reading is tested in
// tests/web): its role in MSAA's numbers, its name, shortcut and states
// (bits: read-only, focusable, default, unavailable); -1 for no element.
EM_JS(int, contract_accessible, (unsigned handle, char* name, int nameSize, char* shortcut,
                                 int shortcutSize, int* states), {
    let el = null;
    for (const d of tobrelFrame.dialogs.values()) {
        if (d.handle === handle) el = d.frame.getAttribute('role') ? d.frame : d.client;
        const c = d.byHandle.get(handle);
        if (c) el = c.el;
    }
    if (!el) return -1;
    const tag = el.tagName;
    const edit = tag === 'INPUT' || tag === 'TEXTAREA';
    const role = el.getAttribute('role') || (edit ? 'textbox' : tag === 'BUTTON' ? 'button' :
                                             tag === 'IMG' ? (el.alt ? 'img' : 'none') : 'text');
    const roles = { textbox: 42, button: 43, group: 20, img: 40, dialog: 18, alertdialog: 18,
                    text: 41, none: 0 };
    const by = el.getAttribute('aria-labelledby');
    let n = by ? by.split(' ').map((id) => document.getElementById(id).textContent).join(' ')
               : el.getAttribute('aria-label');
    if (n === null) n = tag === 'IMG' ? el.alt : edit ? "" : el.textContent;
    stringToUTF8(n, name, nameSize);
    stringToUTF8(el.getAttribute('aria-keyshortcuts') || "", shortcut, shortcutSize);
    const disabled = !!el.disabled || el.getAttribute('aria-disabled') === 'true';
    HEAP32[states >> 2] = (el.readOnly ? 1 : 0) | ((edit || tag === 'BUTTON') && !disabled ? 2 : 0) |
                          (el.classList.contains('tobrel-default') ? 4 : 0) | (disabled ? 8 : 0);
    return role in roles ? roles[role] : 10;
});
// A paste waits its turn among the keys; the runner has the page paste it
// into the focused control as the browser does, in a paste event.
EM_JS(void, contract_paste, (const char16_t* text, int length), {
    window.tobrelContract.requests.push({ paste: tobrelBridge.text(text, length) });
});
EM_JS(int, contract_copied_length, (), {
    const copied = window.tobrelContract.copied;
    return copied === null ? -1 : tobrelBridge.giveText(copied);
});
EM_JS(void, contract_copied_take, (char16_t* out), { tobrelBridge.takeText(out); });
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

// What the page last put on the browser's clipboard, which the page may not
// read back itself without the user's leave.
std::optional<std::string> ClipboardText() {
    const int length = contract_copied_length();
    if (length < 0) return std::string();
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    contract_copied_take(text.data());
    return emulation::ToAnsi(text);
}

void Paste(const std::string& text) {
    const std::u16string utf16 = emulation::FromAnsi(text);
    contract_paste(utf16.data(), static_cast<int>(utf16.size()));
}

std::optional<AccessibleFacts> Accessible(HWND window) {
    char name[4096] = {}, shortcut[64] = {};
    int states = 0;
    const int role =
        contract_accessible(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)), name,
                            sizeof name, shortcut, sizeof shortcut, &states);
    if (role < 0) return std::nullopt;
    AccessibleFacts facts;
    facts.role = role;
    facts.name = name;
    facts.shortcut = shortcut;
    facts.readOnly = states & 1;
    facts.focusable = states & 2;
    facts.isDefault = states & 4;
    facts.unavailable = states & 8;
    return facts;
}

}  // namespace contract::target
