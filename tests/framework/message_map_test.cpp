// Message-map dispatch: own map before the base's, command matching on both
// notification code and identifier, default processing, and notifications
// dropped (not queued) while data is being exchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_window.h"

namespace {

class BaseTarget : public RecordingWindow {
  public:
    std::vector<std::string> m_calls;

  protected:
    void OnBaseClick() { m_calls.push_back("base click 7"); }
    void OnBaseOther() { m_calls.push_back("base click 8"); }
    TOBREL_DECLARE_MESSAGE_MAP();
};

TOBREL_MESSAGE_MAP(BaseTarget, RecordingWindow,
                   OnCommandEntry<&BaseTarget::OnBaseClick>(BN_CLICKED, 7),
                   OnCommandEntry<&BaseTarget::OnBaseOther>(BN_CLICKED, 8))

class DerivedTarget : public BaseTarget {
  public:
    CString m_field;

  protected:
    void OnOwnClick() { m_calls.push_back("own click 7"); }
    void OnChange() { m_calls.push_back("change 5"); }
    void OnSysCommand(UINT id, LPARAM) {
        m_calls.push_back("syscommand " + std::to_string(id));
        if (id != 0x10) Default();
    }
    HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(0x1234); }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, 5, m_field); }
    TOBREL_DECLARE_MESSAGE_MAP();
};

TOBREL_MESSAGE_MAP(DerivedTarget, BaseTarget,
                   OnCommandEntry<&DerivedTarget::OnOwnClick>(BN_CLICKED, 7),
                   OnCommandEntry<&DerivedTarget::OnChange>(EN_UPDATE, 5),
                   OnSysCommandEntry<&DerivedTarget::OnSysCommand>(),
                   OnQueryDragIconEntry<&DerivedTarget::OnQueryDragIcon>())

struct Dispatch {
    bool handled;
    LRESULT result;
};

Dispatch Send(CCmdTarget& target, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = -1;
    const bool handled = target.OnWndMsg(message, wParam, lParam, &result);
    return {handled, result};
}

TEST(MessageMap, RoutesThroughOwnMapThenBaseAndMatchesCodeAndId) {
    struct Row {
        UINT message;
        WPARAM wParam;
        bool handled;
        const char* call;  // null: no handler runs
    };
    const Row rows[] = {
        {WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), true, "own click 7"},   // own entry wins
        {WM_COMMAND, MAKEWPARAM(8, BN_CLICKED), true, "base click 8"},  // found in the base
        {WM_COMMAND, MAKEWPARAM(5, EN_UPDATE), true, "change 5"},
        {WM_COMMAND, MAKEWPARAM(5, EN_CHANGE), false, nullptr},  // same id, other code
        {WM_COMMAND, MAKEWPARAM(6, EN_UPDATE), false, nullptr},  // same code, other id
        {WM_SYSCOMMAND, 0x10, true, "syscommand 16"},
        {WM_SYSCOMMAND, SC_CLOSE, false, "syscommand 61536"},  // handler asks for the default
        {WM_PAINT, 0, false, nullptr},                         // no entry at all
    };
    for (const Row& row : rows) {
        DerivedTarget target;
        const Dispatch d = Send(target, row.message, row.wParam, 0x99);
        EXPECT_EQ(d.handled, row.handled) << row.message << " " << row.wParam;
        const std::vector<std::string> expected =
            row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{};
        EXPECT_EQ(target.m_calls, expected) << row.message << " " << row.wParam;
    }
}

TEST(MessageMap, HandlerResultIsTheMessageResult) {
    DerivedTarget target;
    const Dispatch d = Send(target, WM_QUERYDRAGICON, 0, 0);
    EXPECT_TRUE(d.handled);
    EXPECT_EQ(d.result, 0x1234);
}

TEST(DataExchange, NotificationsDuringUpdateDataAreDroppedNotQueued) {
    DerivedTarget target;
    target.m_field = "abc";
    target.UpdateData(FALSE);  // the control changes and notifies: nobody hears it
    EXPECT_EQ(target.m_log, std::vector<std::string>{"set 5"});
    EXPECT_TRUE(target.m_calls.empty());

    // Nothing was held back for later: the next real edit is the first call.
    target.UserTypes(5, "abcd");
    EXPECT_EQ(target.m_calls, std::vector<std::string>{"change 5"});

    target.UpdateData(TRUE);
    EXPECT_EQ(target.m_field, "abcd");
    target.UpdateData(FALSE);  // equal text: the control is left alone
    EXPECT_EQ(target.m_log, std::vector<std::string>{"set 5"});
}

TEST(DataExchange, ExchangeIsWholeTextNoTrimming) {
    DerivedTarget target;
    target.UserTypes(5, "  -3 dB \t");
    target.UpdateData(TRUE);
    EXPECT_EQ(target.m_field, "  -3 dB \t");
    target.m_field = "";
    target.UpdateData(FALSE);
    EXPECT_EQ(target.Text(5), "");
}

}  // namespace
