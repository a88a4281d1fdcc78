#pragma once
// What the Windows build and the Linux build must agree on: the same pixels saved with each
// choice of the options dialog give the same file, and the same file opens to the same
// image. Shared by the Linux program that writes the reference files (../references.cpp)
// and the Windows test host that compares with them.
#include <cstdint>
#include <string>
#include <vector>

namespace savechoices {

// The choices the dialog can confirm: compression kind and alpha setting.
struct Choice {
    int32_t kind;
    int32_t alpha;
};
inline const std::vector<Choice>& Choices() {
    static const std::vector<Choice> choices = {
        {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 0}, {3, 3},
    };
    return choices;
}

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 32;

// Smooth colour ramps with a little noise and every kind of alpha (clear, opaque, ramps),
// 4 bytes per pixel: red, green, blue, alpha.
inline std::vector<uint8_t> Image() {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4 + (noise >> 28));
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = static_cast<uint8_t>(255 - x * 2 - y * 3);
            p[3] = static_cast<uint8_t>(x < 8 ? 0 : x >= 56 ? 255 : (x + y) * 5);
        }
    return rgba;
}

inline std::string SavedName(const Choice& c) {
    return "save-" + std::to_string(c.kind) + "-" + std::to_string(c.alpha) + ".blp";
}
// The image the plug-in delivered when opening SavedName(c): int32 width, height and
// planes, then the rows.
inline std::string OpenedName(const Choice& c) {
    return "open-" + std::to_string(c.kind) + "-" + std::to_string(c.alpha) + ".bin";
}
inline std::vector<uint8_t> OpenedBytes(int32_t width, int32_t height, int32_t planes,
                                        const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> bytes;
    for (int32_t v : {width, height, planes})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(v >> shift));
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

} // namespace savechoices
