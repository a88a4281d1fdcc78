// One open or one save through PluginMain, as a whole command for bench/run-compare to time and
// to run under /usr/bin/time -v for peak memory. The host copies each row with one memcpy and
// the plug-in reaches the file through the platform's descriptor calls.
//
//   host_run open FILE.blp
//   host_run save IMAGE.rgba COMPRESSION_KIND ALPHA_SETTING OUT.blp
#include "BenchImages.h"
#include "LeanHost.h"
#include "TestHost.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: host_run open FILE.blp\n"
                 "       host_run save IMAGE.rgba COMPRESSION_KIND ALPHA_SETTING OUT.blp\n");
    return 2;
}

int Report(int16_t result) {
    if (result == 0) return 0;
    std::fprintf(stderr, "host_run: the plug-in returned %d\n", result);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "open" && argc == 3) {
            testhost::TestHost host;
            leanhost::UsePlatformFile();
            leanhost::UseFile(host, argv[2], false);
            return Report(leanhost::Open(host, leanhost::Rows::Copy, true));
        }
        if (command == "save" && argc == 6) {
            blp::LevelImage image = bench::LoadRgbaFile(argv[2]);
            testhost::TestHost host;
            leanhost::UsePlatformFile();
            leanhost::UseFile(host, argv[5], true);
            // Hand the pixels over without a second copy: the host owns one image.
            host.SetImageToSave(image.width, image.height, {});
            host.imageToSave = std::move(image.pixels);
            return Report(leanhost::Save(host, std::atoi(argv[3]), std::atoi(argv[4])));
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host_run: %s\n", e.what());
        return 1;
    }
}
