// The push button's part of the model: its default look.
#include "providers/emulation/win32_styles.h"
#include "providers/emulation/window_model.h"

namespace emulation {

void Control::SetDefaultLook(bool isDefault) {
    if (m_kind != ItemKind::PushButton || IsDefaultButton() == isDefault) return;
    // BS_PUSHBUTTON is type 0: the style says which it is, as WM_GETDLGCODE tells.
    m_style = (m_style & ~win::kBsTypeMask) | (isDefault ? win::kBsDefPushButton : 0);
    if (m_native) TheDriver().SetDefaultLook(*this, isDefault);
}

}  // namespace emulation
