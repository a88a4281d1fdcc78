#include "convert.h"

#include "blp_file.h"
#include "file_io.h"
#include "image_io.h"

#include <exception>
#include <utility>

namespace blpconv {

namespace fs = std::filesystem;

namespace {

bool IsPowerOfTwo(uint32_t side) {
    return side != 0 && (side & (side - 1)) == 0;
}

} // namespace

bool LoadSourceImage(const fs::path& in, Image& out, std::string& error) {
    const FileKind kind = KindOfPath(in);
    if (kind != FileKind::Png && kind != FileKind::Tga) {
        error = in.u8string() + ": unknown image type (use .png or .tga)";
        return false;
    }
    if (!LoadImage(in, out, error)) {
        error = in.u8string() + ": " + error;
        return false;
    }
    if (!IsPowerOfTwo(out.width) || !IsPowerOfTwo(out.height)) {
        // The plug-in's own words for the same refusal.
        error = in.u8string() + ": BLP Image Dimensions must each be a power of two! (" +
                std::to_string(out.width) + " x " + std::to_string(out.height) + ")";
        return false;
    }
    return true;
}

std::vector<uint8_t> EncodeToBlp(Image rgba, const blp::SaveChoice& choice) {
    blp::LevelImage level0;
    level0.width = int32_t(rgba.width);
    level0.height = int32_t(rgba.height);
    level0.pixels = std::move(rgba.pixels);
    return blp::EncodeImage(std::move(level0), choice).bytes;
}

bool EncodeFile(const fs::path& in, const fs::path& out, const blp::SaveChoice& choice,
                std::string& error) {
    Image image;
    if (!LoadSourceImage(in, image, error)) return false;
    std::vector<uint8_t> bytes;
    try {
        bytes = EncodeToBlp(std::move(image), choice);
    } catch (const std::exception& e) {
        error = in.u8string() + ": cannot encode: " + e.what();
        return false;
    }
    if (!WriteFileAtomically(out, bytes, error)) {
        error = out.u8string() + ": " + error;
        return false;
    }
    return true;
}

bool DecodeFile(const fs::path& in, const fs::path& out, int level, std::string& error) {
    std::vector<uint8_t> bytes;
    Image image;
    if (!ReadWholeFile(in, bytes, error) ||
        !DecodeBlp(bytes.data(), bytes.size(), level, image, error)) {
        error = in.u8string() + ": " + error;
        return false;
    }
    if (!SaveImage(out, image, error)) {
        error = out.u8string() + ": " + error;
        return false;
    }
    return true;
}

} // namespace blpconv
