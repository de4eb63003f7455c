// What the driver and the window probe DLL agree on.
//
// Some facts about Tobrel's main window can only be read inside its process:
// GetSystemMenu refuses other processes' windows, and Wine does not pass
// WM_GETICON or WM_QUERYDRAGICON between processes. So the driver hooks
// Tobrel's thread with the probe DLL and sends the main window a WM_NULL
// carrying kWindowProbeMagic. The hook, now running inside Tobrel.EXE, writes
// its findings into a named shared block, one line each:
//   "precision <x87 precision control, as _controlfp(0, 0) & _MCW_PC, in hex>"
//   "icons <big> <small> <drag> <width>x<height>"  (handles in hex; size of the big one)
//   "menu <command id in hex> <S if separator, else -> <text>"  (each system-menu item)
#pragma once

#include <windows.h>

inline constexpr WPARAM kWindowProbeMagic = 0x7E57'5E11;
inline constexpr char kWindowProbeBlock[] = "TobrelWindowProbe";
inline constexpr DWORD kWindowProbeBlockSize = 4096;
inline constexpr char kWindowProbeHook[] = "WindowProbeHook";
