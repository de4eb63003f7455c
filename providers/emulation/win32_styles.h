// Win32 style bits, commands and values that a provider reads from templates
// and acts on, beyond those the seam lists for the program.
#pragma once

#include "win32/win32.h"

namespace emulation::win {

// Window styles.
constexpr DWORD kWsVisible = 0x10000000;
constexpr DWORD kWsDisabled = 0x08000000;
constexpr DWORD kWsCaption = 0x00C00000;
constexpr DWORD kWsBorder = 0x00800000;
constexpr DWORD kWsVScroll = 0x00200000;
constexpr DWORD kWsHScroll = 0x00100000;
constexpr DWORD kWsSysMenu = 0x00080000;
constexpr DWORD kWsGroup = 0x00020000;
constexpr DWORD kWsTabStop = 0x00010000;
constexpr DWORD kWsMinimizeBox = 0x00020000;
constexpr DWORD kWsMaximizeBox = 0x00010000;
constexpr DWORD kWsExClientEdge = 0x00000200;
constexpr DWORD kWsExAppWindow = 0x00040000;

// Button, edit and static styles.
constexpr DWORD kBsTypeMask = 0x0F;
constexpr DWORD kBsDefPushButton = 0x01;
constexpr DWORD kBsGroupBox = 0x07;
constexpr DWORD kEsMultiLine = 0x0004;
constexpr DWORD kEsAutoHScroll = 0x0080;
constexpr DWORD kEsPassword = 0x0020;
constexpr DWORD kEsReadOnly = 0x0800;
constexpr DWORD kEsWantReturn = 0x1000;
constexpr DWORD kSsTypeMask = 0x1F;
constexpr DWORD kSsLeft = 0x00;
constexpr DWORD kSsCenter = 0x01;
constexpr DWORD kSsRight = 0x02;
constexpr DWORD kSsIcon = 0x03;
constexpr DWORD kSsSimple = 0x0B;
constexpr DWORD kSsLeftNoWordWrap = 0x0C;
constexpr DWORD kSsBitmap = 0x0E;
constexpr DWORD kSsNoPrefix = 0x80;

// Messages beyond the program's, and WM_GETDLGCODE's answers.
constexpr UINT kWmNextDlgCtl = 0x0028;
constexpr UINT kWmGetDlgCode = 0x0087;
constexpr UINT kEmGetSel = 0x00B0;
constexpr UINT kDmGetDefId = 0x0400;
constexpr UINT kDmSetDefId = 0x0401;
constexpr WORD kDcHasDefId = 0x534B;
constexpr UINT kDlgcWantArrows = 0x0001;
constexpr UINT kDlgcWantTab = 0x0002;
constexpr UINT kDlgcWantAllKeys = 0x0004;
constexpr UINT kDlgcHasSetSel = 0x0008;
constexpr UINT kDlgcDefPushButton = 0x0010;
constexpr UINT kDlgcUndefPushButton = 0x0020;
constexpr UINT kDlgcWantChars = 0x0080;
constexpr UINT kDlgcStatic = 0x0100;
constexpr UINT kDlgcButton = 0x2000;

// The system command Move; Close is SC_CLOSE in the seam.
constexpr WPARAM kScMove = 0xF010;

}  // namespace emulation::win
