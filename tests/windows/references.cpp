// Writes what the Linux build's plug-in does with the shared test image: the file saved for
// every dialog choice and the image each of those files opens to. The Windows test host
// must match them byte for byte.
//   blp_windows_references OUT_DIR
#include "SaveChoices.h"
#include "TestHost.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::vector<uint8_t> Opened(const testhost::TestHost& host) {
    const VPoint size = host.ImageSize();
    return savechoices::OpenedBytes(size.h, size.v, host.receivedPlanes, host.received);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const savechoices::Choice& choice : savechoices::Choices()) {
        testhost::TestHost host;
        host.SetImageToSave(savechoices::kWidth, savechoices::kHeight, savechoices::Image());
        if (host.Save(choice.kind, choice.alpha) != 0) {
            std::fprintf(stderr, "saving %d/%d failed: %d\n", choice.kind, choice.alpha,
                         host.result);
            return 1;
        }
        const std::vector<uint8_t> file = host.FileBytes();
        if (host.Open(file) != 0) {
            std::fprintf(stderr, "opening %d/%d failed: %d\n", choice.kind, choice.alpha,
                         host.result);
            return 1;
        }
        if (!host.log.violations.empty()) {
            std::fprintf(stderr, "%d/%d: %s\n", choice.kind, choice.alpha,
                         host.log.violations.front().c_str());
            return 1;
        }
        if (!Write(dir + "/" + savechoices::SavedName(choice), file) ||
            !Write(dir + "/" + savechoices::OpenedName(choice), Opened(host)))
            return 1;
    }
    return 0;
}
