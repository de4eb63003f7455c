// The two dialogs as their templates lay them out, written once for every
// test that checks a template or the windows built from it: the caption,
// the size in dialog units and each control in template order (which is
// also the tab order) with its class, identifier, text and position.
//
// tests/win/check_pe.py reads this file too: keep each control to one pair of
// braces, with plain literals (no escapes) and names defined here or in
// res/resource.h.
#pragma once

#include <cstdint>
#include <span>

#include "res/resource.h"

namespace layout {

// The predefined window classes, by the ordinals a template names them with.
enum class Class : std::uint16_t { kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082 };

inline constexpr int kNoId = -1;  // a control the program never addresses
inline constexpr int kIdOk = 1;   // the Win32 command identifiers IDOK and IDCANCEL
inline constexpr int kIdCancel = 2;

struct Control {
    Class cls;
    int id;
    // The text; null for a picture, whose text is the ordinal `picture`, and
    // for the About box's credit lines, whose wording is the makers' own.
    const char* text;
    int picture;  // the icon or bitmap resource a picture control shows, else 0
    int x, y, cx, cy;
};

struct Dialog {
    int id;
    bool extended;  // DLGTEMPLATEEX rather than the classic form
    const char* caption;
    int cx, cy;
    std::span<const Control> controls;
};

inline constexpr int kFontPoints = 8;
inline constexpr char kFontFace[] = "MS Sans Serif";

inline constexpr char kMainNote[] =
    "Note: The cable attenuation (from 0 to -13 dB) and SWR at cable input (from 1.00 to 10)  are "
    "actual values vs. actual frequency and all others influenced factors. Use real (measured) "
    "data only! Unreal input data gives imaginary result.";

using enum Class;

inline constexpr Control kMainControls[] = {
    {kButton, kNoId, "Input", 0, 7, 7, 130, 60},
    {kStatic, kNoId, "Cable &Attenuation (actual value in dB):", 0, 12, 22, 63, 18},
    {kEdit, IDC_ATTENUATION, "", 0, 77, 22, 55, 14},
    {kStatic, kNoId, "Checked &SWR at input of cable:", 0, 12, 47, 60, 16},
    {kEdit, IDC_INPUT_SWR, "", 0, 77, 47, 55, 14},
    {kButton, kNoId, "Result", 0, 7, 72, 130, 35},
    {kStatic, kNoId, "Actual antenna SWR:", 0, 12, 87, 64, 15},
    {kEdit, IDC_RESULT, "", 0, 77, 87, 55, 14},
    {kStatic, kNoId, kMainNote, 0, 7, 112, 200, 34},
    {kButton, IDC_ABOUT, "About", 0, 157, 7, 50, 14},
    {kButton, kIdCancel, "Exit", 0, 157, 23, 50, 14},
    {kStatic, kNoId, nullptr, IDB_PICTURE, 178, 79, 23, 26},
};

inline constexpr Control kAboutControls[] = {
    {kStatic, kNoId, "Tobrel ver.1.0", 0, 29, 7, 150, 8},
    {kStatic, kNoId, nullptr, 0, 29, 22, 80, 10},
    {kButton, kIdOk, "OK", 0, 63, 152, 50, 14},
    {kEdit, IDC_NOTICE, "", 0, 7, 100, 170, 45},
    {kStatic, kNoId, "WARNINGS:", 0, 7, 90, 40, 8},
    {kStatic, kNoId, nullptr, 0, 29, 32, 150, 8},
    {kStatic, kNoId,
     "For more information on this topic, visit Ulvanter's homepage at this address:", 0, 7, 42,
     170, 20},
    {kEdit, IDC_ADDRESS, "", 0, 7, 62, 135, 14},
    {kButton, IDC_COPY, "Copy", 0, 142, 62, 35, 14},
    {kStatic, kNoId, nullptr, IDI_MAIN, 7, 12, 16, 16},
};

inline constexpr Dialog kMain{IDD_MAIN, true, "Tobrel", 214, 149, kMainControls};
inline constexpr Dialog kAbout{IDD_ABOUT, false, "About Tobrel", 185, 174, kAboutControls};
inline constexpr Dialog kDialogs[] = {kMain, kAbout};

}  // namespace layout
