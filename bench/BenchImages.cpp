/*
 * Turns a benchmark's photograph name into a loaded square image. The name becomes a path under
 * the image directory, the file is read whole, and its side is worked out from the byte count
 * alone. Any failure on the way surfaces as a std::runtime_error.
 */
#include "BenchImages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace bench {

std::string ImageDir() {
    const char* dir = std::getenv("BLP_BENCH_IMAGES");
    return dir && *dir ? dir : BLP_BENCH_IMAGES_DIR;
}

// One read into a buffer of the file's size: these are floors, so no per-byte stream work.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // When ftell fails, size is -1 and the buffer stays empty, so the zero-byte read counts as
    // complete; the test of size after fclose is what reports it.
    std::vector<uint8_t> bytes(size > 0 ? size_t(size) : 0);
    const bool read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (size < 0 || !read) throw std::runtime_error("cannot read " + path);
    return bytes;
}

blp::LevelImage LoadRgbaFile(const std::string& path) {
    blp::LevelImage image;
    image.pixels = ReadWholeFile(path);
    // 16777216 bytes are 4194304 pixels, so side 2048. Squaring the side back catches the rest: 20
    // bytes give 5 pixels, side 2, and 16 is not 20.
    const auto side = int32_t(std::lround(std::sqrt(double(image.pixels.size() / 4))));
    if (image.pixels.empty() || size_t(side) * size_t(side) * 4 != image.pixels.size())
        throw std::runtime_error(path + " is not a square RGBA image");
    image.width = side;
    image.height = side;
    return image;
}

blp::LevelImage LoadImage(const std::string& name) {
    const std::string path = ImageDir() + "/" + name + ".rgba";
    try {
        return LoadRgbaFile(path);
    } catch (const std::runtime_error&) {
        throw std::runtime_error(path + " missing: run bench/prepare_images.sh " + ImageDir());
    }
}

const blp::LevelImage& CachedImage(const std::string& name) {
    static std::map<std::string, blp::LevelImage> cache;
    auto it = cache.find(name);
    // A load that throws leaves no entry, so the next call tries again. References handed out stay
    // valid, as std::map never moves its elements.
    if (it == cache.end()) it = cache.emplace(name, LoadImage(name)).first;
    return it->second;
}

} // namespace bench
