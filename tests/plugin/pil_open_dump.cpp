// Opens one BLP file through the plug-in, as the host would, and writes what the host
// received: a line "width height planes", then the raw rows. Used by pil_crosscheck.py.
#include "TestHost.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s file.blp out.raw\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    testhost::TestHost host;
    if (const int16_t result = host.Open(bytes)) {
        std::fprintf(stderr, "%s: open ended with %d\n", argv[1], result);
        return 1;
    }
    for (const std::string& breach : host.log.violations)
        std::fprintf(stderr, "%s: %s\n", argv[1], breach.c_str());
    if (!host.log.violations.empty()) return 1;
    const VPoint size = host.ImageSize();
    std::ofstream out(argv[2], std::ios::binary);
    out << size.h << ' ' << size.v << ' ' << host.receivedPlanes << '\n';
    out.write(reinterpret_cast<const char*>(host.received.data()),
              static_cast<std::streamsize>(host.received.size()));
    return out ? 0 : 1;
}
