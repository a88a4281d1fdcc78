#pragma once
// What a person does to a dialog, in the window messages that the controls and the dialog
// manager would produce.
#include <windows.h>

namespace winhost {

constexpr int kCompressionList = 3;

// Picks an entry of the drop-down list: the list changes and tells its dialog.
inline void ChooseEntry(HWND dialog, int position) {
    HWND list = GetDlgItem(dialog, kCompressionList);
    SendMessageA(list, CB_SETCURSEL, position, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kCompressionList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// A mouse click on a button, which handles it itself (automatic radios check themselves).
inline void Click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// A key goes through the dialog's message loop, which turns Escape and Enter into commands.
inline void PressKey(HWND dialog, WPARAM key) {
    HWND focus = GetFocus();
    PostMessageA(focus && IsChild(dialog, focus) ? focus : dialog, WM_KEYDOWN, key, 1);
}

} // namespace winhost
