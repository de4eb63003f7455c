/*
 * Finds the handler for a message by walking the class maps from the most derived to the base, and
 * copies texts between fields and controls on request. The two halves meet in m_exchangeDepth,
 * which UpdateData raises around DoDataExchange and OnWndMsg reads.
 */
#include "base/cmdtarget.h"

const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* CCmdTarget::FindEntry(const MessageMap* map, UINT message, WPARAM wParam) {
    for (; map != nullptr; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.message != message) continue;
            if (message != WM_COMMAND) return &entry;
            // The high word is the notification code, the low word the identifier: 0x030003E8
            // matches code 0x0300 and id 1000.
            if (entry.code == HIWORD(wParam) && entry.id == LOWORD(wParam)) return &entry;
        }
    }
    return nullptr;
}

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A control notification (WM_COMMAND from a control window) raised while
    // fields are being exchanged is the exchange's own echo: drop it.
    if (message == WM_COMMAND && lParam != 0 && IsExchangingData()) {
        *result = 0;
        return true;
    }
    const MessageMapEntry* entry = FindEntry(GetMessageMap(), message, wParam);
    if (entry == nullptr) return false;

    bool wantDefault = false;
    // A handler may cause another message to reach this object before it returns. Putting the
    // outer pointer back lets a later Default() mark the right message.
    bool* outer = m_pWantDefault;
    m_pWantDefault = &wantDefault;
    *result = entry->thunk(*this, wParam, lParam);
    m_pWantDefault = outer;
    return !wantDefault;
}

void CCmdTarget::Default() {
    if (m_pWantDefault != nullptr) *m_pWantDefault = true;
}

BOOL CCmdTarget::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(*this, bSaveAndValidate != FALSE);
    ++m_exchangeDepth;
    DoDataExchange(&dx);
    --m_exchangeDepth;
    return TRUE;
}

void CCmdTarget::DoDataExchange(CDataExchange*) {}

CString CCmdTarget::GetControlText(int) const { return {}; }

void CCmdTarget::SetControlText(int, const CString&) {}
