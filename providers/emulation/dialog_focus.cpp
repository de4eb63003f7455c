// The dialog's part in where the focus is: the default push button follows
// it, as USER32's dialog manager draws it.
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"

namespace emulation {

void Dialog::ShowDefaultFor(const Control* focus) {
    const bool onButton = focus && focus->Kind() == ItemKind::PushButton;
    for (const auto& c : m_controls) {
        if (c->Kind() != ItemKind::PushButton) continue;
        c->SetDefaultLook(onButton ? c.get() == focus
                                   : static_cast<WORD>(c->Id()) == static_cast<WORD>(m_defaultId));
    }
}

LRESULT Dialog::DefaultIdMessage(UINT message, WPARAM wParam) {
    if (message == win::kDmGetDefId)
        return static_cast<LRESULT>((static_cast<DWORD>(win::kDcHasDefId) << 16) |
                                    static_cast<WORD>(m_defaultId));
    m_defaultId = static_cast<int>(static_cast<WORD>(wParam));
    // A focused push button stays the default while it has the focus.
    const Control* focus = FocusedControl();
    if (!(focus && focus->Kind() == ItemKind::PushButton)) ShowDefaultFor(focus);
    return TRUE;
}

}  // namespace emulation
