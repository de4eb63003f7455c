// CCmdTarget: message-map dispatch and data exchange, with no window behind it.
//
// It routes a message through the class's map and then its bases' maps, and
// runs UpdateData over whatever controls a subclass exposes. While UpdateData
// runs, control notifications are dropped before they reach any handler, so
// publishing a field never starts a new round of handling. CWnd puts real
// windows under it; tests put a small recording window under it.
#pragma once

#include "base/cstring.h"
#include "base/data_exchange.h"
#include "base/message_map.h"
#include "win32/win32.h"

class CCmdTarget : protected DialogControls {
  public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Routes one message; returns false when no handler took it, or the
    // handler asked for default processing.
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // TRUE copies every bound control's text into its field, FALSE the other
    // way, in DoDataExchange order.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    bool IsExchangingData() const { return m_exchangeDepth > 0; }

  protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    // A target without controls: reads empty texts and ignores writes.
    CString GetControlText(int id) const override;
    void SetControlText(int id, const CString& text) override;

    // Called from a handler: leave the message being handled to the default
    // processing after the handler returns.
    void Default();

    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;

  private:
    static const MessageMapEntry* FindEntry(const MessageMap* map, UINT message, WPARAM wParam);

    int m_exchangeDepth = 0;
    bool* m_pWantDefault = nullptr;  // of the message now being handled
};
