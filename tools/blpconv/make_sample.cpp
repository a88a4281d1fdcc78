// Draws the sample image the project ships for its main job: 256 x 256 procedural art in a
// disc whose alpha fades out over a soft edge, with a hard-edged band to test block encoders.
#include "file_io.h"
#include "png_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kSide = 256;

uint8_t Channel(double value) {
    return uint8_t(std::clamp(value, 0.0, 255.0) + 0.5);
}

blp::LevelImage DrawSample() {
    blp::LevelImage image;
    image.width = kSide;
    image.height = kSide;
    image.planes = 4;
    image.pixels.resize(size_t(kSide) * kSide * 4);
    const double centre = (kSide - 1) / 2.0;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const double radius = std::sqrt(dx * dx + dy * dy);
            const double angle = std::atan2(dy, dx);
            const double plasma = std::sin(x * 0.061) + std::sin(y * 0.047 + 1.3) +
                                  std::sin((x + y) * 0.033) + std::sin(radius * 0.09);
            uint8_t* p = image.pixels.data() + (size_t(y) * kSide + x) * 4;
            p[0] = Channel(128 + 110 * std::sin(plasma * 1.7 + angle));
            p[1] = Channel(128 + 110 * std::sin(plasma * 1.7 + 2.1));
            p[2] = Channel(128 + 110 * std::sin(plasma * 1.7 + 4.2 - angle));
            // A band of hard black and white stripes across the lower third.
            if (y > 168 && y < 200) {
                const uint8_t v = ((x / 6) % 2) ? 250 : 12;
                p[0] = p[1] = p[2] = v;
            }
            // Opaque inside radius 100, transparent beyond 122, a smooth fade between.
            const double t = std::clamp((122.0 - radius) / 22.0, 0.0, 1.0);
            p[3] = Channel(255 * t * t * (3 - 2 * t));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: blpconv_make_sample OUT.png\n");
        return 2;
    }
    std::vector<uint8_t> png;
    std::string error;
    if (!blpconv::EncodePng(DrawSample(), png, error) ||
        !blpconv::WriteFileAtomically(argv[1], png, error)) {
        std::fprintf(stderr, "blpconv_make_sample: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
