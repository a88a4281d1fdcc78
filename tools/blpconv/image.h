#pragma once
// An 8-bit interleaved image as the converter passes it around.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace blpconv {

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    int planes = 4;              // 3: RGB, 4: RGBA
    std::vector<uint8_t> pixels; // rows top to bottom, width x height x planes bytes
};

enum class FileKind { Unknown, Png, Tga, Blp };

// By extension, case-insensitive.
FileKind KindOfPath(const std::filesystem::path& path);

} // namespace blpconv
