#pragma once
// The public BLP2 sample files beside the project (BLP_SAMPLES_DIR, ../shared/blp-samples).
// A user's clone has none: tests that need them skip, saying where they looked.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace samples {

inline std::filesystem::path Dir() {
    return std::filesystem::path(BLP_SAMPLES_DIR);
}

inline bool Present() {
    return std::filesystem::exists(Dir() / "README.md");
}

#define SKIP_WITHOUT_SAMPLES()                                                                     \
    if (!samples::Present())                                                                       \
    GTEST_SKIP() << "no sample files in " << samples::Dir() << " (set BLP_SAMPLES_DIR)"

inline std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Always read as RGBA: libpng would blend an alpha channel away when asked for RGB. An
// unreadable file gives an empty image.
inline RgbaImage ReadPngRgba(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    RgbaImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return {};
    }
    image.width = png.width;
    image.height = png.height;
    return image;
}

} // namespace samples
