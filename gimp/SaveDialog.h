#pragma once
// The interactive save dialog: the choices of file-blp-save, starting from `options`.
#include "SaveOptions.h"

// True when the user confirms; `options` then holds the choices made.
bool RunSaveDialog(SaveOptions& options);
