/*
 * Runs modal dialogs on top of an exchangeable window backend. RunModal stores the dialog's
 * settings and enters the backend, which calls GenericProc for each message; that finds the dialog
 * object and passes the message to OnInit, OnItem or OnMessage. An exception from these is parked
 * in the object, ends the dialog and is thrown again by RunModal. The control wrappers, the about
 * box and the placement arithmetic use the same backend functions or none, so they hold for every
 * window system.
 */
#include "PIDialog.h"

#include "PIDialogBackend.h"
#include "PISuites.h"

#include <algorithm>

namespace {

constexpr int kAboutTextItem = 3;
constexpr int kFirstLinkItem = 4;
constexpr int kSecondLinkItem = 5;
constexpr size_t kAboutTextMax = 254; // the box's buffer holds 255 characters with the NUL
constexpr size_t kLinkCaptionMax = 255;
constexpr WPARAM kEscapeChar = 27;
constexpr WPARAM kEnterChar = 13;

void* gFallbackModule = nullptr;

} // namespace

void SetDialogFallbackModule(void* module) {
    gFallbackModule = module;
}

void* PIDialogBackend::FallbackModule() {
    return gFallbackModule;
}

INT_PTR PIDialog::RunModal(SPPluginRef pluginRef, const char* title, int dialogId) {
    (void)title;
    dialogId_ = dialogId;
    pluginRef_ = pluginRef;
    // These fields have to be set before ShowModal, since OnInit already runs inside it and may
    // ask for the module or the dialog id.
    resourceModule_ = PIDialogBackend::ResourceModule(pluginRef);
    // Drops a failure from an earlier run, which would otherwise be thrown again after a
    // successful one.
    failure_ = nullptr;
    INT_PTR code = PIDialogBackend::ShowModal(this, resourceModule_, dialogId);
    window_ = nullptr;
    if (failure_) std::rethrow_exception(failure_);
    return code;
}

HWND PIDialog::Item(int id) const {
    return PIDialogBackend::Item(window_, id);
}

// Exceptions must not leave this function, because its caller is the window system and not C++
// code that could unwind.
PI_DIALOG_EXPORT INT_PTR PI_DIALOG_CALLBACK GenericProc(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam) {
    PIDialog* dialog = message == WM_INITDIALOG ? reinterpret_cast<PIDialog*>(lParam)
                                                : PIDialogBackend::BoundDialog(window);
    if (!dialog) return false; // messages before the initial one
    try {
        if (message == WM_INITDIALOG) {
            // Binding comes first: messages sent while the dialog is placed or initialised find
            // their object only through it.
            PIDialogBackend::Bind(window, dialog);
            dialog->window_ = window;
            PIDialogBackend::PlaceDialog(window);
            dialog->OnInit();
            return true; // the dialog manager sets the focus
        }
        if (message == WM_COMMAND) {
            const int item = LOWORD(wParam);
            // Runs before the dialog ends, so OnItem can still read the controls when OK is
            // pressed. It sees commands with other notification codes too.
            dialog->OnItem(item);
            if ((item == IDOK || item == IDCANCEL) && HIWORD(wParam) == 0)
                PIDialogBackend::EndModal(window, item);
            return true;
        }
        return dialog->OnMessage(message, wParam, lParam);
    } catch (...) {
        dialog->failure_ = std::current_exception();
        PIDialogBackend::EndModal(window, -1);
        return true;
    }
}

void PIComboBox::AppendEntry(const char* text) {
    if (control_) PIDialogBackend::AppendListEntry(control_, text);
}

void PIComboBox::SelectEntry(int position) {
    if (control_) PIDialogBackend::SelectListEntry(control_, position);
}

std::string PIComboBox::SelectedText() const {
    return control_ ? PIDialogBackend::SelectedListText(control_) : std::string();
}

// Sets each button from first_ to last_ inclusive, so exactly one ends up checked. An id outside
// the group leaves the present choice alone.
void PIRadioGroup::Check(int id) {
    if (!Covers(id)) return;
    for (int button = first_; button <= last_; ++button)
        PIDialogBackend::SetButtonChecked(dialog_, button, button == id);
}

void PIRadioGroup::Enable(int id, bool enabled) {
    if (Covers(id)) PIDialogBackend::EnableItem(dialog_, id, enabled);
}

// Returns the lowest checked id, or -1 when the group is not set or has no button checked.
int PIRadioGroup::CheckedId() const {
    if (!IsSet()) return -1;
    for (int button = first_; button <= last_; ++button)
        if (PIDialogBackend::IsButtonChecked(dialog_, button)) return button;
    return -1;
}

void PIAboutBox::OnInit() {
    PIDialogBackend::SetItemText(
        Window(), kAboutTextItem,
        PIDialogBackend::LoadResourceString(ResourceModule(), DialogId(), kAboutTextMax));
}

void PIAboutBox::OnItem(int item) {
    if (item != kFirstLinkItem && item != kSecondLinkItem) return;
    const std::string url = "http://" + PIDialogBackend::ItemText(Window(), item, kLinkCaptionMax);
    try {
        GetFileListSuite()->BrowseUrl(url.c_str()); // the browser's answer changes nothing
    } catch (SPErr) {
        // A host without the browse suite: the button does nothing and the box stays open.
    }
}

bool PIAboutBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    const bool closingKey = message == WM_CHAR && (wParam == kEscapeChar || wParam == kEnterChar);
    // A click on a button goes to the button; one that reaches the box missed them.
    if (!closingKey && message != WM_LBUTTONDOWN) return false;
    // Ends with 0, which differs from the IDOK (1) and IDCANCEL (2) that GenericProc reports.
    PIDialogBackend::EndModal(Window(), 0);
    return true;
}

// Centres the dialog across the parent and leaves a third of the spare height above it. For a
// parent from (100, 100) to (900, 700) and a 400 by 300 dialog, x = 100 + 400 / 2 = 300 and y =
// 100 + 300 / 3 = 200.
PIPoint PlaceOverParent(const PIRect& parent, int width, int height, const PIRect& screen) {
    int x = parent.left + (parent.right - parent.left - width) / 2;
    int y = parent.top + (parent.bottom - parent.top - height) / 3;
    // Keep it on the screen; a dialog larger than the screen keeps its top left corner there.
    x = std::max(screen.left, std::min(x, screen.right - width));
    // max is applied last so that the top edge wins: with a screen from 0 to 200 and height 300,
    // min gives -100 and max brings it back to 0.
    y = std::max(screen.top, std::min(y, screen.bottom - height));
    return {x, y};
}
