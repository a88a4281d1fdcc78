// Writes a BLP1 file with its whole mip chain, for the Pillow cross-check and the fuzzers'
// seeds (which are made, never committed):
//   blp1_make OUT.blp jpeg|palette WIDTH HEIGHT ALPHABITS SEED
// Pixels are a smooth picture with noise from SEED; JPEG levels at quality 75, their alpha
// 255 when ALPHABITS is 0 (a file without alpha is opaque).
#include "Blp1Builder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace {

blptest::RgbaLevel Picture(uint32_t w, uint32_t h, bool opaque, std::mt19937& rng) {
    blptest::RgbaLevel level{w, h, {}};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                level.rgba.push_back(
                    c == 3 && opaque
                        ? 255
                        : uint8_t((x * (60 + 50 * c)) / w + (y * 90) / h + c * 30 + rng() % 24));
    return level;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 || (std::strcmp(argv[2], "jpeg") != 0 && std::strcmp(argv[2], "palette") != 0)) {
        std::fprintf(stderr, "usage: %s OUT.blp jpeg|palette WIDTH HEIGHT ALPHABITS SEED\n",
                     argv[0]);
        return 2;
    }
    const bool jpeg = std::strcmp(argv[2], "jpeg") == 0;
    uint32_t w = uint32_t(std::strtoul(argv[3], nullptr, 10));
    uint32_t h = uint32_t(std::strtoul(argv[4], nullptr, 10));
    const uint32_t alphaBits = uint32_t(std::strtoul(argv[5], nullptr, 10));
    std::mt19937 rng(uint32_t(std::strtoul(argv[6], nullptr, 10)));
    if (w == 0 || h == 0 || uint64_t(w) * h > (1u << 24)) {
        std::fprintf(stderr, "blp1_make: sides from 1 to 2^24 pixels\n");
        return 2;
    }

    std::vector<blptest::RgbaLevel> levels = {Picture(w, h, jpeg && alphaBits == 0, rng)};
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        levels.push_back(Picture(w, h, jpeg && alphaBits == 0, rng));
    }
    blptest::Blp1File file;
    if (jpeg) {
        file = blptest::JpegBlp1(levels, alphaBits, 75);
    } else {
        file.compression = blp::kBlp1Palette;
        file.alphaBits = alphaBits;
        file.width = levels[0].width;
        file.height = levels[0].height;
        for (blp::PaletteEntry& entry : file.palette)
            entry = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        for (const blptest::RgbaLevel& level : levels) {
            const size_t n = size_t(level.width) * level.height;
            std::vector<uint8_t> bytes(n);
            for (uint8_t& index : bytes)
                index = uint8_t(rng());
            // Alpha plane bytes of the depth, packed as the reader unpacks them.
            const size_t plane = alphaBits == 1   ? n / 8
                                 : alphaBits == 4 ? n / 2
                                 : alphaBits == 8 ? n
                                                  : 0;
            for (size_t i = 0; i < plane; ++i)
                bytes.push_back(uint8_t(rng()));
            file.levels.push_back(bytes);
        }
    }
    const std::vector<uint8_t> bytes = blptest::BuildBlp1(file);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
