#pragma once
// The headless dialog backend (builds without a window system). A dialog is an in-memory
// model made from the same template data as the Windows resources, and the "user" is a
// driver that a test installs: it acts through the functions below while the modal dialog
// runs. Without a driver no dialog can be shown and RunModal fails.
#include "PIDialog.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Template data, as the resource script states it, less the layout: nothing here is drawn.
struct PIControlText {
    constexpr PIControlText(const char* caption) : text(caption) {}
    constexpr PIControlText(int /*bitmapResource*/) : text("") {} // a picture has no caption
    const char* text;
};

struct PIControlTemplate {
    int id;
    PIControlText text;
    const char* windowClass; // "Button", "ComboBox" or "Static"
    DWORD style;
};

struct PIDialogTemplate {
    int id;
    const char* caption;
    DWORD style;
    const PIControlTemplate* controls;
    size_t controlCount;
};

struct PIStringResource {
    int id;
    const char* text; // UTF-8
};

struct PIResourceModule {
    const PIDialogTemplate* dialogs;
    size_t dialogCount;
    const PIStringResource* strings;
    size_t stringCount;
};

// The plug-in's resources; the headless stand-in for the module that carries them.
extern const PIResourceModule gPluginResources;

// Acts as the user while a modal dialog is open; called once per showing with the dialog
// window, after the dialog's initialisation. A dialog it leaves open ends as a failure.
using PIHeadlessDriver = std::function<void(HWND dialog)>;
// Installs the driver for the dialogs that follow; an empty one makes them fail.
void SetHeadlessDriver(PIHeadlessDriver driver);

// What a user can do. Each answers false when the dialog would not take the action: the
// dialog has ended, or the control is missing, hidden, disabled or of another kind.
// Every action goes through the dialog's procedure as the window system would send it.
bool MoveFocus(HWND dialog, int id);                     // notifies the old and new control
bool SelectListEntry(HWND dialog, int id, int position); // focuses the list, then selects
bool OpenList(HWND dialog, int id);                      // focuses the list, then opens it
bool CloseList(HWND dialog, int id);
bool ClickButton(HWND dialog, int id); // focuses the button; automatic radios check themselves
bool PressEnter(HWND dialog);          // the default button's command
bool PressEscape(HWND dialog);         // the Cancel command
bool PressCloseBox(HWND dialog);       // the Cancel command; only with a system menu
bool TypeCharacter(HWND dialog, char code);
bool ClickBesideControls(HWND dialog);

// What a user can see.
bool IsEnded(HWND dialog);
bool IsItemEnabled(HWND dialog, int id);
bool IsItemVisible(HWND dialog, int id);
bool IsItemChecked(HWND dialog, int id);
std::string ItemCaption(HWND dialog, int id);
std::vector<std::string> ListEntries(HWND dialog, int id);
int SelectedListPosition(HWND dialog, int id); // -1 when none
bool IsListOpen(HWND dialog, int id);
int FocusedItem(HWND dialog); // 0 when no control has the focus
std::string DialogCaption(HWND dialog);
