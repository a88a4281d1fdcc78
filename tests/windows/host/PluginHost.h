#pragma once
// The test's host on Windows: loads RUR.8iv as the image editor would, owns the parameter
// blocks and the suites behind them, and records what the plug-in asked of it. Every record
// and suite table is raw bytes at the host's published layout (HostAbi.h), poisoned wherever
// the host sets nothing; after every call the host checks that the plug-in wrote only what
// it may.
#include "PISelectors.h"
#include "RawBlock.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace winhost {

using PluginMainProc = void (*)(int16_t selector, void* parameterBlock, intptr_t* data,
                                int16_t* result);

struct Plugin {
    std::string path;
    HMODULE module = nullptr;
    PluginMainProc pluginMain = nullptr;
    FARPROC genericProc = nullptr;
};

// Loads the plug-in once; the same module serves every case, as in a host session.
bool LoadPlugin(const std::string& path);
const Plugin& ThePlugin();

// Another instance of a plug-in library, for a case that unloads it (module null: failed).
Plugin Load(const std::string& path);

// Where the Linux build left its files for the same saves and opens (empty: not given).
void SetReferencesDir(const std::string& dir);
const std::string& ReferencesDir();

// How the host answers the "SP Access Suite" for the plug-in's resource module.
enum class Access { PluginModule, OtherModule, NoSuite };

class Host {
  public:
    explicit Host(const Plugin& plugin = ThePlugin());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    hostabi::RawBlock record{hostabi::format::kSize};
    hostabi::RawBlock about{hostabi::about::kSize};
    intptr_t dataSlot = 0;
    int16_t result = 0;

    Access access = Access::PluginModule;
    bool browseSuite = true;
    std::vector<std::string> browsedUrls;
    std::vector<const void*> accessQueries; // plug-in references asked about
    int suitesHeld = 0;

    // The image handed over on save, 4 bytes per pixel (red, green, blue, alpha).
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // Calls PluginMain with the AboutRecord for selector 0, else the FormatRecord, with the
    // host's active window in the platform data. The result word is left as the test set it.
    // Afterwards, a change outside the fields the plug-in may write, in any record or table
    // of the host's, fails the running case.
    int16_t Call(int16_t selector);

    // Describes the save's image in the record, as the host does before options prepare: RGB,
    // 8 bits, 4 planes, `width` x `height`. WriteRest does it too.
    void DescribeImage();

    // The rest of a save once the options are settled: estimate, then write into a new
    // temporary file through a Windows file handle. Returns the file's bytes; empty when a
    // selector failed (its code is in `result`).
    std::vector<uint8_t> WriteRest();

    // Opens the file at `path` through a Windows file handle as the host does: filter,
    // prepare, start, continue, finish. Returns the first non-zero result; the image arrives
    // in `received`, rows x columns x `receivedPlanes`.
    int16_t Open(const std::string& path);
    std::vector<uint8_t> received;
    int receivedPlanes = 0;

    // Plumbing for the C procedures.
    std::map<void*, std::unique_ptr<std::vector<char>>> handles;
    std::map<void*, std::unique_ptr<std::vector<char>>> buffers;
    bool writing = false;
    bool reading = false;
    const Plugin& plugin() const { return *plugin_; }
    const hostabi::RawBlock* Suite(const std::string& name, int32_t version) const;

  private:
    struct Watch;
    std::vector<Watch> Watches(int16_t selector) const;

    const Plugin* plugin_;
    hostabi::RawBlock platformData_{hostabi::platformData::kSize};
    hostabi::RawBlock basicSuite_, handleSuite_, bufferSuite_, accessSuite_, fileListSuite_,
        resourceProcs_;
};

Host& CurrentHost();

// Calls `selector` and, once the dialog it shows is on the screen, lets `user` act on it
// from inside the dialog's own message loop, as a person at the keyboard would. Returns
// whether a dialog appeared.
bool CallWithDialog(Host& host, int16_t selector, const std::function<void(HWND)>& user);

// A top-level window that the test makes active, so that it becomes the dialogs' parent.
class ParentWindow {
  public:
    ParentWindow(int x, int y, int width, int height);
    ~ParentWindow();
    HWND window() const { return window_; }

  private:
    HWND window_ = nullptr;
};

} // namespace winhost
