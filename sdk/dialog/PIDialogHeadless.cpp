// The dialog backend of builds without a window system: controls kept in memory, a test
// driver as the user. Notifications follow the Windows dialog manager's.
#include "PIDialogHeadless.h"

#include "PIDialogBackend.h"

#include <utility>

struct PIHeadlessWindow {
    int id = 0;
    std::string windowClass;
    std::string text;
    DWORD style = 0;
    bool checked = false;
    std::vector<std::string> entries;
    int selected = -1;
    bool listOpen = false;

    // Dialog only.
    std::vector<PIHeadlessWindow> controls; // template order; never resized once made
    PIDialog* dialog = nullptr;
    PIHeadlessWindow* focus = nullptr;
    bool ended = false;
    INT_PTR endCode = 0;
};

namespace {

PIHeadlessDriver gDriver;

const PIResourceModule& Resources(void* module) {
    return *static_cast<const PIResourceModule*>(module);
}

bool IsList(const PIHeadlessWindow& w) {
    return w.windowClass == "ComboBox";
}
bool IsButtonClass(const PIHeadlessWindow& w) {
    return w.windowClass == "Button";
}
DWORD ButtonType(const PIHeadlessWindow& w) {
    return w.style & BS_TYPEMASK;
}
bool IsPushButton(const PIHeadlessWindow& w) {
    return IsButtonClass(w) &&
           (ButtonType(w) == BS_PUSHBUTTON || ButtonType(w) == BS_DEFPUSHBUTTON);
}
bool IsAutoRadio(const PIHeadlessWindow& w) {
    return IsButtonClass(w) && ButtonType(w) == BS_AUTORADIOBUTTON;
}
bool IsUsable(const PIHeadlessWindow& w) {
    return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

PIHeadlessWindow* Find(HWND dialog, int id) {
    if (!dialog) return nullptr;
    for (PIHeadlessWindow& control : dialog->controls)
        if (control.id == id) return &control;
    return nullptr;
}

// A control the user can reach in a dialog that is still open.
PIHeadlessWindow* Reachable(HWND dialog, int id) {
    if (IsEnded(dialog)) return nullptr;
    PIHeadlessWindow* control = Find(dialog, id);
    return control && IsUsable(*control) ? control : nullptr;
}

PIHeadlessWindow* ReachableList(HWND dialog, int id) {
    PIHeadlessWindow* list = Reachable(dialog, id);
    return list && IsList(*list) ? list : nullptr;
}

bool HasEntry(const PIHeadlessWindow& list, int position) {
    return position >= 0 && static_cast<size_t>(position) < list.entries.size();
}

void Command(HWND dialog, int id, WORD code, PIHeadlessWindow* control) {
    if (dialog->ended) return;
    GenericProc(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                reinterpret_cast<LPARAM>(control));
}

void NotifyFocus(HWND dialog, PIHeadlessWindow& control, bool gained) {
    if (IsList(control)) {
        Command(dialog, control.id, gained ? CBN_SETFOCUS : CBN_KILLFOCUS, &control);
        return;
    }
    if (IsButtonClass(control) && (control.style & BS_NOTIFY))
        Command(dialog, control.id, gained ? BN_SETFOCUS : BN_KILLFOCUS, &control);
}

void CloseOpenList(HWND dialog, PIHeadlessWindow& list) {
    if (!list.listOpen) return;
    list.listOpen = false;
    Command(dialog, list.id, CBN_CLOSEUP, &list);
}

void FocusOn(HWND dialog, PIHeadlessWindow& control) {
    if (dialog->focus == &control) return;
    if (PIHeadlessWindow* old = dialog->focus) {
        CloseOpenList(dialog, *old);
        NotifyFocus(dialog, *old, false);
    }
    dialog->focus = &control;
    NotifyFocus(dialog, control, true);
}

// The dialog manager's first focus: the first usable tab stop.
void FocusFirstTabStop(HWND dialog) {
    for (PIHeadlessWindow& control : dialog->controls) {
        if (!IsUsable(control) || !(control.style & WS_TABSTOP)) continue;
        FocusOn(dialog, control);
        return;
    }
}

// An automatic radio button unchecks the automatic radios of its group: the controls from
// the last one marked as starting a group up to the next one.
void CheckInGroup(HWND dialog, PIHeadlessWindow& radio) {
    auto& controls = dialog->controls;
    size_t at = static_cast<size_t>(&radio - controls.data());
    size_t first = at;
    while (first > 0 && !(controls[first].style & WS_GROUP))
        --first;
    for (size_t i = first; i < controls.size(); ++i) {
        if (i > first && (controls[i].style & WS_GROUP)) break;
        if (IsAutoRadio(controls[i])) controls[i].checked = i == at;
    }
}

PIHeadlessWindow MakeDialog(const PIDialogTemplate& source) {
    PIHeadlessWindow dialog;
    dialog.id = source.id;
    dialog.text = source.caption;
    dialog.style = source.style;
    dialog.controls.reserve(source.controlCount);
    for (size_t i = 0; i < source.controlCount; ++i) {
        const PIControlTemplate& t = source.controls[i];
        PIHeadlessWindow control;
        control.id = t.id;
        control.windowClass = t.windowClass;
        control.text = t.text.text;
        control.style = t.style;
        dialog.controls.push_back(std::move(control));
    }
    return dialog;
}

// At most `maxChars` characters of UTF-8 text, never splitting one.
std::string Truncated(const std::string& text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && chars++ == maxChars) return text.substr(0, i);
    }
    return text;
}

} // namespace

void SetHeadlessDriver(PIHeadlessDriver driver) {
    gDriver = std::move(driver);
}

namespace PIDialogBackend {

void* ResourceModule(SPPluginRef) {
    return const_cast<PIResourceModule*>(&gPluginResources);
}

INT_PTR ShowModal(PIDialog* dialog, void* module, int dialogId) {
    if (!gDriver) return -1;
    const PIResourceModule& resources = Resources(module);
    const PIDialogTemplate* source = nullptr;
    for (size_t i = 0; i < resources.dialogCount; ++i)
        if (resources.dialogs[i].id == dialogId) source = &resources.dialogs[i];
    if (!source) return -1;

    PIHeadlessWindow window = MakeDialog(*source);
    if (GenericProc(&window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(dialog)) && !window.ended)
        FocusFirstTabStop(&window);
    const PIHeadlessDriver driver = gDriver; // the driver may install another one
    if (!window.ended) driver(&window);
    return window.ended ? window.endCode : -1;
}

void Bind(HWND window, PIDialog* dialog) {
    window->dialog = dialog;
}
PIDialog* BoundDialog(HWND window) {
    return window ? window->dialog : nullptr;
}

void PlaceDialog(HWND) {} // no screen to place on

void EndModal(HWND window, INT_PTR code) {
    if (window->ended) return;
    window->ended = true;
    window->endCode = code;
}

HWND Item(HWND dialog, int id) {
    return Find(dialog, id);
}

void AppendListEntry(HWND list, const char* text) {
    list->entries.push_back(text);
}

void SelectListEntry(HWND list, int position) {
    list->selected = HasEntry(*list, position) ? position : -1;
}

std::string SelectedListText(HWND list) {
    return list->selected < 0 ? std::string() : list->entries[static_cast<size_t>(list->selected)];
}

void SetButtonChecked(HWND dialog, int id, bool checked) {
    if (PIHeadlessWindow* button = Find(dialog, id)) button->checked = checked;
}

bool IsButtonChecked(HWND dialog, int id) {
    const PIHeadlessWindow* button = Find(dialog, id);
    return button && button->checked;
}

void EnableItem(HWND dialog, int id, bool enabled) {
    PIHeadlessWindow* control = Find(dialog, id);
    if (!control) return;
    control->style = enabled ? control->style & ~WS_DISABLED : control->style | WS_DISABLED;
}

std::string ItemText(HWND dialog, int id, size_t maxChars) {
    const PIHeadlessWindow* control = Find(dialog, id);
    return control ? Truncated(control->text, maxChars) : std::string();
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    if (PIHeadlessWindow* control = Find(dialog, id)) control->text = text;
}

std::string LoadResourceString(void* module, int id, size_t maxChars) {
    const PIResourceModule& resources = Resources(module);
    for (size_t i = 0; i < resources.stringCount; ++i)
        if (resources.strings[i].id == id) return Truncated(resources.strings[i].text, maxChars);
    return {};
}

} // namespace PIDialogBackend

bool MoveFocus(HWND dialog, int id) {
    PIHeadlessWindow* control = Reachable(dialog, id);
    if (!control) return false;
    FocusOn(dialog, *control);
    return true;
}

bool SelectListEntry(HWND dialog, int id, int position) {
    PIHeadlessWindow* list = ReachableList(dialog, id);
    if (!list || !HasEntry(*list, position)) return false;
    FocusOn(dialog, *list);
    list->selected = position;
    Command(dialog, id, CBN_SELCHANGE, list);
    return true;
}

bool OpenList(HWND dialog, int id) {
    PIHeadlessWindow* list = ReachableList(dialog, id);
    if (!list || list->listOpen) return false;
    FocusOn(dialog, *list);
    list->listOpen = true;
    Command(dialog, id, CBN_DROPDOWN, list);
    return true;
}

bool CloseList(HWND dialog, int id) {
    PIHeadlessWindow* list = ReachableList(dialog, id);
    if (!list || !list->listOpen) return false;
    CloseOpenList(dialog, *list);
    return true;
}

bool ClickButton(HWND dialog, int id) {
    PIHeadlessWindow* button = Reachable(dialog, id);
    if (!button || !(IsPushButton(*button) || IsAutoRadio(*button))) return false;
    FocusOn(dialog, *button);
    if (IsAutoRadio(*button)) CheckInGroup(dialog, *button);
    Command(dialog, id, BN_CLICKED, button);
    return true;
}

bool PressEnter(HWND dialog) {
    if (IsEnded(dialog)) return false;
    // A focused push button takes Enter itself; otherwise the default button does.
    int id = IDOK;
    if (dialog->focus && IsPushButton(*dialog->focus)) {
        id = dialog->focus->id;
    } else {
        for (const PIHeadlessWindow& control : dialog->controls)
            if (IsButtonClass(control) && ButtonType(control) == BS_DEFPUSHBUTTON) id = control.id;
    }
    Command(dialog, id, BN_CLICKED, Find(dialog, id));
    return true;
}

bool PressEscape(HWND dialog) {
    if (IsEnded(dialog)) return false;
    Command(dialog, IDCANCEL, BN_CLICKED, Find(dialog, IDCANCEL));
    return true;
}

// The close box sends what Escape sends, when the dialog has one.
bool PressCloseBox(HWND dialog) {
    return dialog && (dialog->style & WS_SYSMENU) && PressEscape(dialog);
}

bool TypeCharacter(HWND dialog, char code) {
    if (IsEnded(dialog)) return false;
    GenericProc(dialog, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(code)), 1);
    return true;
}

bool ClickBesideControls(HWND dialog) {
    if (IsEnded(dialog)) return false;
    GenericProc(dialog, WM_LBUTTONDOWN, 0, 0);
    return true;
}

bool IsEnded(HWND dialog) {
    return !dialog || dialog->ended;
}

bool IsItemEnabled(HWND dialog, int id) {
    const PIHeadlessWindow* control = Find(dialog, id);
    return control && !(control->style & WS_DISABLED);
}

bool IsItemVisible(HWND dialog, int id) {
    const PIHeadlessWindow* control = Find(dialog, id);
    return control && (control->style & WS_VISIBLE);
}

bool IsItemChecked(HWND dialog, int id) {
    return PIDialogBackend::IsButtonChecked(dialog, id);
}

std::string ItemCaption(HWND dialog, int id) {
    const PIHeadlessWindow* control = Find(dialog, id);
    return control ? control->text : std::string();
}

std::vector<std::string> ListEntries(HWND dialog, int id) {
    const PIHeadlessWindow* list = Find(dialog, id);
    return list ? list->entries : std::vector<std::string>();
}

int SelectedListPosition(HWND dialog, int id) {
    const PIHeadlessWindow* list = Find(dialog, id);
    return list ? list->selected : -1;
}

bool IsListOpen(HWND dialog, int id) {
    const PIHeadlessWindow* list = Find(dialog, id);
    return list && list->listOpen;
}

int FocusedItem(HWND dialog) {
    return dialog && dialog->focus ? dialog->focus->id : 0;
}

std::string DialogCaption(HWND dialog) {
    return dialog ? dialog->text : std::string();
}
