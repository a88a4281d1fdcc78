#ifdef _WIN32
#include "PIDialog.h"

#include <windows.h>

// The dialog layer falls back to this instance when it has no plug-in reference.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    SetDialogFallbackModule(instance);
    return TRUE;
}
#endif
