#pragma once
// Scripting parameters of an open: the host's descriptor is consumed without reading any
// key, and an empty one is handed back at the end.
#include "PITypes.h"

// True when the host asks for the plug-in's dialog. Stores only a failure to close the
// host's descriptor (other than errMissingParameter) in the result word.
Boolean ReadScriptParameters();

// Always 0: a failure here leaves the host without a recorded descriptor, nothing worse.
OSErr WriteScriptParameters();
