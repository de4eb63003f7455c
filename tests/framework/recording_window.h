// A stand-in for a dialog with edit controls, for tests that need no window
// system. Like a Win32 edit control, setting a control's text raises the
// edit-update notification at once, through the message map, whether the
// user or the program changed it; every set and notification is logged.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cmdtarget.h"

class RecordingWindow : public CCmdTarget {
  public:
    // The user edits control `id`: its text changes, then it notifies.
    void UserTypes(int id, const char* text) {
        m_controls[id] = text;
        Notify(id, EN_UPDATE);
    }

    CString Text(int id) const { return m_controls.at(id); }

    std::vector<std::string> m_log;    // "set 1002", "capture", ...
    mutable std::vector<int> m_reads;  // every control whose text was read, in order

  protected:
    CString GetControlText(int id) const override {
        m_reads.push_back(id);
        auto it = m_controls.find(id);
        return it == m_controls.end() ? CString() : it->second;
    }

    void SetControlText(int id, const CString& text) override {
        m_log.push_back("set " + std::to_string(id));
        m_controls[id] = text;
        Notify(id, EN_UPDATE);
    }

  private:
    void Notify(int id, UINT code) {
        LRESULT result = 0;
        // Any non-zero value marks the message as coming from a control.
        const LPARAM control = 0x1000 + id;
        OnWndMsg(WM_COMMAND, MAKEWPARAM(id, code), control, &result);
    }

    std::map<int, CString> m_controls;
};
