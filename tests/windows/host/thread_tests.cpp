// A DXT save may compress on worker threads, but none of them may outlive the call that
// started it, nor the library once the host unloads it: the host process has as many threads
// after the save and after FreeLibrary as before, and goes on running.
#include "DialogUser.h"
#include "PluginHost.h"
#include "WinTest.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using winhost::Host;

namespace {

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

// Large enough that a compressor splitting the blocks among cores would do so; noisy so that
// every block takes the full colour fit.
void GiveImage(Host& host) {
    host.width = host.height = 512;
    host.rgba.resize(size_t(host.width) * host.height * 4);
    uint32_t noise = 2463534242u;
    for (uint8_t& byte : host.rgba) {
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        byte = static_cast<uint8_t>(noise);
    }
}

} // namespace

// Loads its own copy of the library under another name, so that unloading it leaves the
// instance of the other cases alone.
WIN_TEST(DxtSavesLeaveNoThreadBehind) {
    char folder[MAX_PATH];
    REQUIRE(GetTempPathA(MAX_PATH, folder) > 0);
    const std::string copy = std::string(folder) + "RUR-threads.8iv";
    REQUIRE(CopyFileA(winhost::ThePlugin().path.c_str(), copy.c_str(), FALSE));
    const winhost::Plugin plugin = winhost::Load(copy);
    REQUIRE(plugin.module != nullptr);
    const int atLoad = ThreadsOfThisProcess();
    REQUIRE(atLoad > 0);

    struct Case {
        const char* what;
        std::function<void(HWND)> user;
        uint8_t alphaType; // header byte 10: which DXT format was written
    };
    const Case cases[] = {
        {"DXT1",
         [](HWND d) {
             winhost::Click(d, 4); // no alpha
             winhost::Click(d, IDOK);
         },
         0},
        {"DXT3", [](HWND d) { winhost::Click(d, IDOK); }, 1},
        {"DXT5",
         [](HWND d) {
             winhost::ChooseEntry(d, 2);
             winhost::Click(d, IDOK);
         },
         7},
    };
    for (const Case& c : cases) {
        Host host(plugin);
        GiveImage(host);
        CHECK(winhost::CallWithDialog(host, formatSelectorOptionsStart, c.user));
        const int before = ThreadsOfThisProcess();
        const std::vector<uint8_t> file = host.WriteRest();
        const int after = ThreadsOfThisProcess();
        std::printf("  case: %s, threads before the save %d, after WriteFinish %d\n", c.what,
                    before, after);
        CHECK(file.size() > 148 && file[8] == 2 && file[10] == c.alphaType);
        CHECK_EQ(after, before);
    }

    CHECK(FreeLibrary(plugin.module));
    // A thread left in the unloaded code would crash the process once it ran again: give it
    // time and some work before counting.
    Sleep(200);
    std::vector<uint32_t> work(1 << 22);
    std::iota(work.begin(), work.end(), 1u);
    const uint32_t sum = std::accumulate(work.begin(), work.end(), 0u);
    Sleep(50);
    const int afterUnload = ThreadsOfThisProcess();
    std::printf("  threads at load %d, after FreeLibrary %d (work %08x)\n", atLoad, afterUnload,
                sum);
    CHECK_EQ(afterUnload, atLoad);
    DeleteFileA(copy.c_str());
}
