#pragma once
// Shared by the converter's tests: a scratch folder, the built binary run as users run it,
// and small generated images.
#include "BLP/LevelImage.h"
#include "png_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace blpconvtest {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised test names
        path_ = fs::temp_directory_path() / ("blpconv-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

    // Every name in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void SavePng(const fs::path& path, const blp::LevelImage& image) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(blpconv::EncodePng(image, bytes, error)) << error;
    WriteBytes(path, bytes);
}

// Runs the built blpconv with stdout and stderr captured (stderr is a file, not a terminal).
inline RunResult RunBlpconv(const std::vector<std::string>& args) {
    static int runs = 0;
    const fs::path base = fs::temp_directory_path() / ("blpconv-run-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(runs++));
    std::string command = Quote(BLPCONV_BINARY);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    command += " >" + Quote(base.string() + ".out") + " 2>" + Quote(base.string() + ".err");
    const int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadText(base.string() + ".out");
    result.err = ReadText(base.string() + ".err");
    fs::remove(base.string() + ".out");
    fs::remove(base.string() + ".err");
    return result;
}

// An RGBA image whose pixel (x, y) is `pixel(x, y)` as 0xRRGGBBAA.
inline blp::LevelImage MakeImage(uint32_t width, uint32_t height,
                                 const std::function<uint32_t(uint32_t, uint32_t)>& pixel) {
    blp::LevelImage image;
    image.width = width;
    image.height = height;
    image.planes = 4;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            for (int shift = 24; shift >= 0; shift -= 8)
                image.pixels.push_back(uint8_t(v >> shift));
        }
    }
    return image;
}

// Colourful with every kind of alpha: a smooth ramp, hard 0 and 255, and colour 0 bytes.
inline blp::LevelImage TestPattern(uint32_t width, uint32_t height) {
    return MakeImage(width, height, [=](uint32_t x, uint32_t y) {
        const uint32_t r = (x * 255 / (width > 1 ? width - 1 : 1)) & 0xFF;
        const uint32_t g = (y * 255 / (height > 1 ? height - 1 : 1)) & 0xFF;
        const uint32_t b = ((x ^ y) * 37) & 0xFF;
        const uint32_t a = x < width / 4 ? 0 : x < width / 2 ? 255 : (x * 7 + y * 13) & 0xFF;
        return r << 24 | g << 16 | b << 8 | a;
    });
}

// The same pixels without their alpha bytes: a three-plane image.
inline blp::LevelImage DropAlpha(const blp::LevelImage& rgba) {
    blp::LevelImage rgb{rgba.width, rgba.height, 3, {}};
    for (size_t i = 0; i < rgba.pixels.size(); ++i)
        if (i % 4 != 3) rgb.pixels.push_back(rgba.pixels[i]);
    return rgb;
}

// The option values of encode for the dialog's compression kinds and alpha settings, in the
// dialog's order.
const char* const kKinds[] = {"indexed", "dxt", "dxt5", "uncompressed"};
const char* const kAlphas[] = {"none", "1", "4", "8"};

} // namespace blpconvtest
