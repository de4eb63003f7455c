#include "base/data_exchange.h"

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_controls.GetControlText(nIDC);
        return;
    }
    // Compare first: setting equal text would still move the caret and, on
    // some systems, raise a change notification.
    if (!(pDX->m_controls.GetControlText(nIDC) == value))
        pDX->m_controls.SetControlText(nIDC, value);
}
