// The Windows test host of RUR.8iv.
//   blp_windows_tests PLUGIN [--references DIR] [--samples DIR] [FILTER]
//       runs the cases whose name holds FILTER (with "-TEXT": those whose name does not
//       hold TEXT); --references: the Linux build's files for the same saves and opens
//       (tests/windows/references.cpp); --samples: the public BLP1 samples' folder
//   blp_windows_tests PLUGIN --show options|about READY DONE
//       shows a dialog for a screenshot: writes the dialog's screen rectangle
//       "left top width height" to READY once it is drawn, and closes it when DONE exists.
#include "PluginHost.h"
#include "SamplesDir.h"
#include "WinTest.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string gDoneFile;
HWND gShown = nullptr;

void CALLBACK CloseWhenDone(HWND, UINT, UINT_PTR timer, DWORD) {
    if (GetFileAttributesA(gDoneFile.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    KillTimer(nullptr, timer);
    PostMessageA(gShown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int ShowForScreenshot(const std::string& which, const std::string& ready) {
    winhost::Host host;
    const int16_t selector = which == "about" ? formatSelectorAbout : formatSelectorOptionsStart;
    const bool shown = winhost::CallWithDialog(host, selector, [&](HWND dialog) {
        gShown = dialog;
        // Xvfb has no window manager to hand the dialog the focus; draw its caption as the
        // active window's, as a user would see it.
        SendMessageA(dialog, WM_NCACTIVATE, TRUE, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT r;
        GetWindowRect(dialog, &r);
        if (FILE* out = std::fopen(ready.c_str(), "w")) {
            std::fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left,
                         r.bottom - r.top);
            std::fclose(out);
        }
        SetTimer(nullptr, 0, 100, CloseWhenDone);
    });
    return shown ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s PLUGIN [--references DIR] [--samples DIR] [FILTER | -TEXT]\n"
                     "       %s PLUGIN --show options|about READY DONE\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (!winhost::LoadPlugin(argv[1])) {
        std::printf("cannot load %s (error %lu)\n0 passed, 1 failed\n", argv[1], GetLastError());
        return 1;
    }
    if (argc == 6 && std::strcmp(argv[2], "--show") == 0) {
        gDoneFile = argv[5];
        return ShowForScreenshot(argv[3], argv[4]);
    }
    int next = 2;
    if (argc > next + 1 && std::strcmp(argv[next], "--references") == 0) {
        winhost::SetReferencesDir(argv[next + 1]);
        next += 2;
    }
    if (argc > next + 1 && std::strcmp(argv[next], "--samples") == 0) {
        winhost::SetSamplesDir(argv[next + 1]);
        next += 2;
    }
    return wintest::RunAll(argc > next ? argv[next] : "") == 0 ? 0 : 1;
}
