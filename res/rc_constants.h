// The Win32 constants the resource script uses, with their documented
// values, for the builds that have no Windows headers: off Windows the
// script is compiled by the MinGW resource compiler alone, preprocessed by
// the host's C compiler. The test res.constants_match_windows_h checks that
// the script compiles to the same bytes with <windows.h>.
#pragma once

// Window and dialog styles.
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_VSCROLL 0x00200000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define DS_MODALFRAME 0x80L

// Edit and static control styles.
#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L
#define ES_READONLY 0x0800L
#define SS_ICON 0x00000003L
#define SS_BITMAP 0x0000000EL
#define SS_NOPREFIX 0x00000080L

// Dialog command identifiers.
#define IDOK 1
#define IDCANCEL 2

// Language and version record.
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
#define VS_VERSION_INFO 1
#define VOS__WINDOWS32 0x00000004L
#define VFT_APP 0x00000001L
