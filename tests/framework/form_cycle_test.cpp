// The calculator form's update cycle against a recording dialog: start-up,
// the order capture / calculate / publish, the alert before the result, and
// that publishing neither starts a new cycle nor touches unchanged fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/calculator_form.h"
#include "recording_window.h"
#include "res/resource.h"
#include "tests/support/equality_attenuation.h"
#include "tests/support/expected_texts.h"

namespace {

constexpr const char* kAlert = expected::kEquationAlert;

class FormDialog : public RecordingWindow, private FormWindow {
  public:
    FormDialog() : m_form(*this) { m_form.SetStartUpValues(); }

    void Open() { UpdateData(FALSE); }  // the initial publish when the window opens

    const CalculatorForm& Form() const { return m_form; }
    int m_cycles = 0;
    std::vector<std::string> m_alertSaw;  // result field and form result while the alert was up
    std::vector<int> m_captureReads;      // the controls the last capture read, in order

  protected:
    void DoDataExchange(CDataExchange* pDX) override { m_form.DoDataExchange(pDX); }
    void OnUpdateInput() {
        ++m_cycles;
        m_form.OnUpdateInput();
    }
    TOBREL_DECLARE_MESSAGE_MAP();

  private:
    void CaptureFields() override {
        m_log.push_back("capture");
        m_reads.clear();
        UpdateData(TRUE);
        m_captureReads = m_reads;
    }
    void PublishFields() override {
        m_log.push_back("publish");
        UpdateData(FALSE);
    }
    void ShowAlert(const CString& text) override {
        m_log.push_back(std::string("alert ") + text.GetString());
        m_alertSaw = {Text(IDC_RESULT).GetString(), m_form.m_strResult.GetString()};
    }

    CalculatorForm m_form;
};

TOBREL_MESSAGE_MAP(FormDialog, RecordingWindow,
                   OnCommandEntry<&FormDialog::OnUpdateInput>(EN_UPDATE, IDC_ATTENUATION),
                   OnCommandEntry<&FormDialog::OnUpdateInput>(EN_UPDATE, IDC_INPUT_SWR))

class FormCycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.Open();
        dialog.m_log.clear();
    }
    FormDialog dialog;
};

TEST(FormStartUp, ComputesBeforeAnyWindowAndOpensWithoutACycle) {
    FormDialog dialog;
    EXPECT_EQ(dialog.Form().m_strResult, "1.00");
    EXPECT_EQ(dialog.Form().m_strAttenuation, "0");
    EXPECT_EQ(dialog.Form().m_strInputSwr, "1");

    dialog.Open();
    // All three controls get their text, in field order, and the edits'
    // notifications from that publish reach no handler.
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"set 1002", "set 1000", "set 1001"}));
    EXPECT_EQ(dialog.m_cycles, 0);
    EXPECT_EQ(dialog.Text(IDC_RESULT), "1.00");
    EXPECT_EQ(dialog.Text(IDC_ATTENUATION), "0");
    EXPECT_EQ(dialog.Text(IDC_INPUT_SWR), "1");
}

TEST_F(FormCycleTest, OneEditCapturesCalculatesAndPublishesOnlyTheResult) {
    dialog.UserTypes(IDC_INPUT_SWR, "2");
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"capture", "publish", "set 1002"}));
    EXPECT_EQ(dialog.m_captureReads,
              (std::vector<int>{IDC_RESULT, IDC_ATTENUATION, IDC_INPUT_SWR}));
    EXPECT_EQ(dialog.m_cycles, 1);
    EXPECT_EQ(dialog.Text(IDC_RESULT), "2.00");
    EXPECT_EQ(dialog.Text(IDC_INPUT_SWR), "2");
}

TEST_F(FormCycleTest, ResultFollowsEveryIntermediateText) {
    struct Step {
        int control;
        const char* text;
        const char* result;
    };
    const Step steps[] = {
        {IDC_INPUT_SWR, "", "Wrong data!"},  // cleared field reads as 0
        {IDC_INPUT_SWR, "2", "2.00"},        // attenuation still 0
        {IDC_ATTENUATION, "-", "2.00"},      // a lone minus reads as 0 dB
        {IDC_ATTENUATION, "-3", "4.97"},
        {IDC_ATTENUATION, "-3", "4.97"},  // an edit that changes nothing
        {IDC_ATTENUATION, "-30", "Wrong data!"},
        {IDC_INPUT_SWR, "2,5", "Wrong data!"},  // still -30 dB
        {IDC_ATTENUATION, "-3", "4.97"},        // 2,5 reads as 2
    };
    int cycles = 0;
    for (const Step& step : steps) {
        dialog.UserTypes(step.control, step.text);
        ++cycles;
        EXPECT_EQ(dialog.Text(IDC_RESULT), step.result) << "after typing '" << step.text << "'";
        EXPECT_EQ(dialog.Text(step.control), step.text) << "the edited field keeps its text";
        EXPECT_EQ(dialog.m_cycles, cycles) << "one cycle per edit, none from publishing";
    }
}

TEST_F(FormCycleTest, SameResultLeavesEveryControlUntouched) {
    dialog.UserTypes(IDC_ATTENUATION, "-7");  // SWR 1 keeps the result at 1.00
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"capture", "publish"}));
    EXPECT_EQ(dialog.Text(IDC_RESULT), "1.00");
}

TEST_F(FormCycleTest, AlertComesBeforeTheResultIsStored) {
    // With input SWR 3 rho is 0.5, and this attenuation makes k exactly 0.5.
    const std::string pole = equality::AttenuationTextForSwr3();
    ASSERT_FALSE(pole.empty());
    dialog.UserTypes(IDC_INPUT_SWR, "3");
    ASSERT_EQ(dialog.Text(IDC_RESULT), "3.00");
    dialog.m_log.clear();

    dialog.UserTypes(IDC_ATTENUATION, pole.c_str());
    EXPECT_EQ(dialog.m_log, (std::vector<std::string>{"capture", std::string("alert ") + kAlert,
                                                      "publish", "set 1002"}));
    // While the alert was up, both the field and the form still had the old result.
    EXPECT_EQ(dialog.m_alertSaw, (std::vector<std::string>{"3.00", "3.00"}));
    EXPECT_EQ(dialog.Text(IDC_RESULT), "Error!");
    EXPECT_EQ(dialog.Text(IDC_ATTENUATION), pole.c_str());
}

}  // namespace
