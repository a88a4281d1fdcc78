/*
 * Plays dialogs in memory, without a window system. ShowModal creates a window on the stack, sends
 * the initial message through GenericProc and then turns each of the user's acts into a message,
 * until the dialog ends or the acts run out. The backend functions called by the dialog logic
 * change the same window and control records that Play reads and the test queries report. The user
 * must be set before a dialog is shown, and stays set for later dialogs.
 */
#include "PIDialogHeadless.h"

#include "PIDialogBackend.h"

#include <map>
#include <memory>
#include <utility>

// A dialog or one of its controls; a control exists from the first time the layer names it.
struct PIHeadlessWindow {
    std::string text;
    bool enabled = true;
    std::optional<bool> checked; // set once the layer checks or unchecks it
    std::vector<std::string> entries;
    // Either -1 or a valid index into entries: both places that set it check the range, and
    // entries only grows.
    int selected = -1;

    // Dialog only.
    std::map<int, std::unique_ptr<PIHeadlessWindow>> controls;
    PIDialog* dialog = nullptr;
    bool ended = false;
    INT_PTR endCode = -1;
};

namespace {

std::optional<std::vector<PIHeadlessAct>> gUser;

// Creates the control on first use. Each one is allocated separately, so its address, which Item
// hands out as a handle, stays the same when more controls are added.
PIHeadlessWindow& Control(HWND dialog, int id) {
    std::unique_ptr<PIHeadlessWindow>& control = dialog->controls[id];
    if (!control) control = std::make_unique<PIHeadlessWindow>();
    return *control;
}

// Looks a control up without creating it, so that a query leaves the dialog as it was.
const PIHeadlessWindow* Existing(HWND dialog, int id) {
    if (!dialog) return nullptr;
    const auto found = dialog->controls.find(id);
    return found == dialog->controls.end() ? nullptr : found->second.get();
}

void Send(HWND dialog, UINT message, WPARAM wParam) {
    GenericProc(dialog, message, wParam, 0);
}

void Play(HWND dialog, const PIHeadlessAct& act) {
    switch (act.kind) {
    case PIHeadlessAct::Pick: {
        PIHeadlessWindow& list = Control(dialog, act.id);
        // A negative position given to Pick has become a huge unsigned value, so this one test
        // rejects it as well.
        if (act.value >= list.entries.size()) return;
        list.selected = static_cast<int>(act.value);
        Send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(act.id), CBN_SELCHANGE));
        return;
    }
    case PIHeadlessAct::Click: {
        PIHeadlessWindow& button = Control(dialog, act.id);
        // A disabled button sends nothing, so OnItem is not called for it.
        if (!button.enabled) return;
        // checked has a value only for buttons the dialog has set, which marks them as radio
        // buttons. All of them in the dialog count as one group, and the state changes before the
        // message so that OnItem reads the new choice.
        if (button.checked) {
            for (auto& [id, control] : dialog->controls)
                if (control->checked) control->checked = id == act.id;
        }
        Send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(act.id), BN_CLICKED));
        return;
    }
    case PIHeadlessAct::Command:
        Send(dialog, WM_COMMAND,
             MAKEWPARAM(static_cast<WORD>(act.id), static_cast<WORD>(act.value)));
        return;
    case PIHeadlessAct::Message:
        Send(dialog, static_cast<UINT>(act.id), act.value);
        return;
    }
}

} // namespace

void SetHeadlessUser(std::optional<std::vector<PIHeadlessAct>> acts) {
    gUser = std::move(acts);
}

bool IsItemChecked(HWND dialog, int id) {
    const PIHeadlessWindow* control = Existing(dialog, id);
    return control && control->checked.value_or(false);
}

bool IsItemEnabled(HWND dialog, int id) {
    const PIHeadlessWindow* control = Existing(dialog, id);
    // A control that nothing has named yet counts as enabled, which matches the default of a new
    // one.
    return !control || control->enabled;
}

std::vector<std::string> ListEntries(HWND dialog, int id) {
    const PIHeadlessWindow* list = Existing(dialog, id);
    return list ? list->entries : std::vector<std::string>();
}

bool IsEnded(HWND dialog) {
    return !dialog || dialog->ended;
}

namespace PIDialogBackend {

// No module holds resources here: dialogs are made from nothing and strings are empty.
void* ResourceModule(SPPluginRef) {
    return nullptr;
}

INT_PTR ShowModal(PIDialog* dialog, void*, int) {
    if (!gUser) return -1;
    const std::vector<PIHeadlessAct> acts = *gUser; // a callback may set another user
    PIHeadlessWindow window;
    // If OnInit throws, GenericProc ends the window here with -1, and the loop below plays no act.
    GenericProc(&window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(dialog));
    for (const PIHeadlessAct& act : acts) {
        if (window.ended) break;
        Play(&window, act);
    }
    return window.ended ? window.endCode : -1;
}

void Bind(HWND window, PIDialog* dialog) {
    window->dialog = dialog;
}

PIDialog* BoundDialog(HWND window) {
    return window ? window->dialog : nullptr;
}

void PlaceDialog(HWND) {} // no screen to place on

// The first end code stands: when a handler ends the dialog itself and GenericProc then does so
// again for OK, the second call is ignored. The window only gets a mark; ShowModal stops before
// the next act.
void EndModal(HWND window, INT_PTR code) {
    if (window->ended) return;
    window->ended = true;
    window->endCode = code;
}

HWND Item(HWND dialog, int id) {
    return &Control(dialog, id);
}

void AppendListEntry(HWND list, const char* text) {
    list->entries.push_back(text);
}

void SelectListEntry(HWND list, int position) {
    // With three entries, position 2 is selected, while 3 or -1 clears the selection.
    const bool exists = position >= 0 && static_cast<size_t>(position) < list->entries.size();
    list->selected = exists ? position : -1;
}

std::string SelectedListText(HWND list) {
    return list->selected < 0 ? std::string() : list->entries[static_cast<size_t>(list->selected)];
}

void SetButtonChecked(HWND dialog, int id, bool checked) {
    Control(dialog, id).checked = checked;
}

bool IsButtonChecked(HWND dialog, int id) {
    return IsItemChecked(dialog, id);
}

void EnableItem(HWND dialog, int id, bool enabled) {
    Control(dialog, id).enabled = enabled;
}

// Gives an empty string for a control that does not exist yet, and cuts longer text to maxChars.
std::string ItemText(HWND dialog, int id, size_t maxChars) {
    const PIHeadlessWindow* control = Existing(dialog, id);
    return control ? control->text.substr(0, maxChars) : std::string();
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    Control(dialog, id).text = text;
}

std::string LoadResourceString(void*, int, size_t) {
    return {};
}

} // namespace PIDialogBackend
