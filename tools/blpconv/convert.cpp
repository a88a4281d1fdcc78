/*
 * Turns one image file into a BLP file, or one BLP file into an image. Both directions hold the
 * decoded picture in memory and write the output as the last step, so a failure while reading or
 * converting leaves the output path untouched. The helpers report a bare cause, and the functions
 * here put the path at fault in front of it.
 */
#include "convert.h"

#include "blp_file.h"
#include "file_io.h"
#include "image_io.h"

#include <utility>

namespace blpconv {

namespace fs = std::filesystem;

bool LoadSourceImage(const fs::path& in, blp::LevelImage& out, std::string& error) {
    const FileKind kind = KindOfPath(in);
    // Tested before LoadImage, which would accept .blp too and name it in its own message.
    if (kind != FileKind::Png && kind != FileKind::Tga) {
        error = in.u8string() + ": unknown image type (use .png or .tga)";
        return false;
    }
    if (!LoadImage(in, out, error)) {
        error = in.u8string() + ": " + error;
        return false;
    }
    // The sides are tested separately: 256 x 64 passes, 256 x 100 is refused.
    if (!blp::IsPowerOfTwo(out.width) || !blp::IsPowerOfTwo(out.height)) {
        error = in.u8string() + ": " + blp::Describe(blp::Status::NotPowerOfTwo) + " (" +
                std::to_string(out.width) + " x " + std::to_string(out.height) + ")";
        return false;
    }
    return true;
}

bool EncodeFile(const fs::path& in, const fs::path& out, const blp::SaveRequest& request,
                std::string& error) {
    blp::LevelImage image;
    if (!LoadSourceImage(in, image, error)) return false;
    // The pixels are moved out here, so `image` must not be read after this line.
    const blp::EncodedImage encoded = blp::EncodeImage(std::move(image), request);
    if (encoded.status != blp::Status::Ok) {
        error = in.u8string() + ": cannot encode: " + encoded.reason;
        return false;
    }
    if (!WriteFileAtomically(out, encoded.bytes, error)) {
        error = out.u8string() + ": " + error;
        return false;
    }
    return true;
}

bool DecodeFile(const fs::path& in, const fs::path& out, int level, std::string& error) {
    std::vector<uint8_t> bytes;
    blp::LevelImage image;
    // The || skips decoding after a failed read, so `error` keeps the cause from the step that
    // stopped.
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
