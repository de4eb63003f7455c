/*
 * Keeps the result text in step with the two inputs: start-up and edits both go through Calculate,
 * which leaves the controls alone, so OnUpdateInput captures before it and publishes after.
 */
#include "calc/calculator_form.h"

#include <utility>

#include "calc/swr.h"
#include "res/resource.h"

void CalculatorForm::SetStartUpValues() {
    m_strAttenuation = "0";
    m_strInputSwr = "1";
    Calculate();
}

void CalculatorForm::Calculate() {
    SwrOutcome outcome = ComputeAntennaSwr(m_strAttenuation, m_strInputSwr);
    // While the modal alert is open, m_strResult still holds the previous result.
    if (!outcome.m_strAlert.IsEmpty()) m_window.ShowAlert(outcome.m_strAlert);
    m_strResult = std::move(outcome.m_strResult);
}

void CalculatorForm::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_RESULT, m_strResult);
    DDX_Text(pDX, IDC_ATTENUATION, m_strAttenuation);
    DDX_Text(pDX, IDC_INPUT_SWR, m_strInputSwr);
}

void CalculatorForm::OnUpdateInput() {
    m_window.CaptureFields();
    Calculate();
    m_window.PublishFields();
}
