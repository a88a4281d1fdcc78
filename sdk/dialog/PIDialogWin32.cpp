// The dialog backend of the Windows build: the system's dialog manager and controls.
#include "PIDialogBackend.h"
#include "PISuites.h"

#include <vector>

namespace PIDialogBackend {

// Asks the host which module belongs to the plug-in reference, and uses the fallback module when
// there is no reference, the suite can't be acquired, a call fails or the handle is null.
void* ResourceModule(SPPluginRef pluginRef) {
    if (!pluginRef) return FallbackModule();
    try {
        const SPAccessSuite* suite = AccessSuite();
        SPAccessRef access = nullptr;
        SPPlatformAccessInfo info{};
        // The order matters: access is filled by the first call, and && keeps the second from
        // running with a null reference.
        if (suite->GetPluginAccess(pluginRef, &access) == 0 &&
            suite->GetAccessInfo(access, &info) == 0 && info.defaultAccess)
            return info.defaultAccess;
    } catch (SPErr) {
        // A host without the access suite: the module this code lives in holds the dialogs.
    }
    return FallbackModule();
}

// The active window becomes the owner, which the system disables while the dialog is open.
// DialogBoxParamA returns 0 or -1 when it can't make the dialog, so neither can be mistaken for
// IDOK.
INT_PTR ShowModal(PIDialog* dialog, void* module, int dialogId) {
    return DialogBoxParamA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(dialogId),
                           GetActiveWindow(), GenericProc, reinterpret_cast<LPARAM>(dialog));
}

// DWLP_USER is the slot a dialog window keeps for its application. It starts at zero, which is why
// BoundDialog gives null before this call.
void Bind(HWND window, PIDialog* dialog) {
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
}

PIDialog* BoundDialog(HWND window) {
    return reinterpret_cast<PIDialog*>(GetWindowLongPtrA(window, DWLP_USER));
}

void PlaceDialog(HWND window) {
    RECT dialog;
    if (!GetWindowRect(window, &dialog)) return;
    // For a dialog, the owner is the window that was passed to DialogBoxParamA.
    HWND parent = GetWindow(window, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Picks the monitor the owner is on, so that the dialog opens beside it and not on the primary
    // screen.
    if (!GetMonitorInfoA(MonitorFromWindow(parent ? parent : window, MONITOR_DEFAULTTONEAREST),
                         &monitor))
        return;
    const RECT& work = monitor.rcWork;
    // Without an owner, the dialog is placed relative to the monitor's work area, which leaves out
    // the taskbar.
    RECT over = work;
    if (parent) GetWindowRect(parent, &over);
    const PIPoint at =
        PlaceOverParent({over.left, over.top, over.right, over.bottom}, dialog.right - dialog.left,
                        dialog.bottom - dialog.top, {work.left, work.top, work.right, work.bottom});
    // SWP_NOSIZE makes the two zeros for width and height irrelevant; only the position changes.
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndModal(HWND window, INT_PTR code) {
    EndDialog(window, code);
}

HWND Item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

void AppendListEntry(HWND list, const char* text) {
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void SelectListEntry(HWND list, int position) {
    // A position of -1 clears the selection.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

std::string SelectedListText(HWND list) {
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // CB_ERR means that no entry is selected, and the caller gets an empty string.
    if (selected == CB_ERR) return {};
    const LRESULT length = SendMessageA(list, CB_GETLBTEXTLEN, selected, 0);
    if (length == CB_ERR) return {};
    // The reported length leaves out the terminating NUL, so the buffer needs one character more.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

void SetButtonChecked(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsButtonChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void EnableItem(HWND dialog, int id, bool enabled) {
    // An id missing from the template is skipped.
    if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enabled);
}

std::string ItemText(HWND dialog, int id, size_t maxChars) {
    // One extra character holds the NUL: a limit of 255 gives a buffer of 256, and longer text is
    // cut off by the system.
    std::vector<char> text(maxChars + 1, '\0');
    GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
    return text.data();
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextA(dialog, id, text.c_str());
}

std::string LoadResourceString(void* module, int id, size_t maxChars) {
    // The zeroed buffer makes a missing string come back empty, since LoadStringA then reports
    // failure and its result is not looked at.
    std::vector<char> text(maxChars + 1, '\0');
    LoadStringA(static_cast<HINSTANCE>(module), static_cast<UINT>(id), text.data(),
                static_cast<int>(text.size()));
    return text.data();
}

} // namespace PIDialogBackend
