#pragma once
// What a window system gives the shared dialog logic: the Win32 backend on Windows, the
// in-memory stand-in elsewhere. Identifiers are those of the dialog template.
#include "PIDialog.h"

#include <cstddef>
#include <string>

namespace PIDialogBackend {

// The module given to SetDialogFallbackModule; null until then.
void* FallbackModule();

// The module holding the plug-in's dialog templates and strings.
void* ResourceModule(SPPluginRef pluginRef);

// Shows `dialog` modally from template `dialogId` of `module` with GenericProc as its
// procedure and `dialog` as the initial message's parameter. Returns the end code, or a
// value other than 1 when the dialog cannot be made.
INT_PTR ShowModal(PIDialog* dialog, void* module, int dialogId);

// Ties the window to its dialog object, so that later messages find it.
void Bind(HWND window, PIDialog* dialog);
PIDialog* BoundDialog(HWND window); // null before Bind

// Puts the new dialog over its parent (see PlaceOverParent).
void PlaceDialog(HWND window);

void EndModal(HWND window, INT_PTR code);

HWND Item(HWND dialog, int id);

void AppendListEntry(HWND list, const char* text);
void SelectListEntry(HWND list, int position);
std::string SelectedListText(HWND list);

void SetButtonChecked(HWND dialog, int id, bool checked);
bool IsButtonChecked(HWND dialog, int id);
void EnableItem(HWND dialog, int id, bool enabled);

// At most `maxChars` characters of the control's text.
std::string ItemText(HWND dialog, int id, size_t maxChars);
void SetItemText(HWND dialog, int id, const std::string& text);

// String resource `id` of `module`, at most `maxChars` characters; empty when missing.
std::string LoadResourceString(void* module, int id, size_t maxChars);

} // namespace PIDialogBackend
