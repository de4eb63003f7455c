// CalculatorForm: the main window's three texts and their update cycle.
//
// The form holds the result, the attenuation and the input SWR, computes the
// first result with its start-up values (before any window exists) and, on
// every edit, captures the fields from its window, recomputes and publishes
// them back. It reaches its window only through FormWindow: capture, publish
// and a modal alert. It never corrects, clears or moves anything itself.
#pragma once

#include "base/cstring.h"
#include "base/data_exchange.h"

// What the form needs from the window that shows it.
class FormWindow {
  public:
    virtual void CaptureFields() = 0;                 // controls to fields
    virtual void PublishFields() = 0;                 // fields to controls
    virtual void ShowAlert(const CString& text) = 0;  // modal; returns once dismissed

  protected:
    ~FormWindow() = default;
};

class CalculatorForm {
  public:
    // The fields start empty; the window's constructor gives them their
    // start-up values once its own set-up is done.
    explicit CalculatorForm(FormWindow& window) : m_window(window) {}

    // Attenuation "0", input SWR "1", and the first result, "1.00".
    void SetStartUpValues();

    // Recomputes the result from the two inputs; shows an alert first when
    // the outcome carries one.
    void Calculate();

    // Binds the three fields, in the order result, attenuation, input SWR.
    void DoDataExchange(CDataExchange* pDX);

    // One update cycle, after any edit in either input field.
    void OnUpdateInput();

    CString m_strResult;
    CString m_strAttenuation;
    CString m_strInputSwr;

  private:
    FormWindow& m_window;
};
