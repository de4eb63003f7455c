// Data exchange between a dialog's fields and its controls' texts.
//
// DDX_Text copies one control's whole text into a field (capture) or the
// field into the control (publish). Publishing text the control already has
// leaves the control alone, so its caret, selection and notifications are
// untouched. No validation, trimming or length limit.
#pragma once

#include "base/cstring.h"

// The controls a data exchange reads and writes, by control identifier.
class DialogControls {
  public:
    virtual CString GetControlText(int id) const = 0;
    virtual void SetControlText(int id, const CString& text) = 0;

  protected:
    ~DialogControls() = default;
};

class CDataExchange {
  public:
    CDataExchange(DialogControls& controls, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_controls(controls) {}

    const bool m_bSaveAndValidate;  // true: controls to fields
    DialogControls& m_controls;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
