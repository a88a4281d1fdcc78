#pragma once
// The window-system vocabulary of the dialog layer. On Windows it is the real one; the
// headless build (Linux) gets the same names and values for the few parts the layer and
// the dialogs use, so that both backends share one dialog logic.
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>

#define PI_DIALOG_EXPORT extern "C" __declspec(dllexport)
#define PI_DIALOG_CALLBACK CALLBACK

#else

struct PIHeadlessWindow;
using HWND = PIHeadlessWindow*;
using UINT = uint32_t;
using WORD = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using INT_PTR = intptr_t;

#define PI_DIALOG_EXPORT extern "C" __attribute__((visibility("default")))
#define PI_DIALOG_CALLBACK

constexpr WORD LOWORD(uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return WPARAM(low) | (WPARAM(high) << 16);
}

constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_LBUTTONDOWN = 0x0201;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr WORD BN_CLICKED = 0;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;

#endif
