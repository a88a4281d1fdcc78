#ifdef _WIN32
#include "PluginGlobals.h"

#include <windows.h>

// The dialog layer falls back to this instance when it has no plug-in reference.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    gModuleInstance = instance;
    return TRUE;
}
#endif
