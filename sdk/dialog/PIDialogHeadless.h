#pragma once
// The dialog backend of builds without a window system. It keeps no templates and makes no
// widget behaviour of its own (focus, keyboard, groups, default buttons: those are tested
// under Wine against the real dialog manager). A dialog is the state the layer gives its
// controls, and the user is a list of acts that a test chooses beforehand: each reaches the
// dialog as the one message that Windows would end up sending for it.
#include "PIDialog.h"

#include <optional>
#include <string>
#include <vector>

struct PIHeadlessAct {
    enum Kind { Pick, Click, Command, Message } kind;
    int id;          // the control; the message for Message
    uintptr_t value; // entry position for Pick, notification code for Command, wParam for Message
};

// Picks entry `position` of drop-down list `list`: it is selected, then the list notifies.
inline PIHeadlessAct Pick(int list, int position) {
    return {PIHeadlessAct::Pick, list, static_cast<uintptr_t>(position)};
}
// Clicks button `id`. A button the dialog has checked or unchecked is one of its radio
// buttons: the click checks it and unchecks the others. A disabled button takes no click.
inline PIHeadlessAct Click(int id) {
    return {PIHeadlessAct::Click, id, 0};
}
// Command message of control `id` with notification `code` (0 for a pressed button).
inline PIHeadlessAct Command(int id, WORD code) {
    return {PIHeadlessAct::Command, id, code};
}
// Any other message to the dialog, e.g. a typed character.
inline PIHeadlessAct Message(UINT message, WPARAM wParam) {
    return {PIHeadlessAct::Message, static_cast<int>(message), wParam};
}

// The user of the dialogs that follow: the acts are played in order after the dialog's
// initialisation until one ends it; a dialog they leave open ends as a failure (-1). Without
// a user (nullopt) no dialog can be shown.
void SetHeadlessUser(std::optional<std::vector<PIHeadlessAct>> acts);

// The state of a control of an open dialog, for tests of the layer's wrappers.
bool IsItemChecked(HWND dialog, int id);
bool IsItemEnabled(HWND dialog, int id);
std::vector<std::string> ListEntries(HWND dialog, int id);
bool IsEnded(HWND dialog);
