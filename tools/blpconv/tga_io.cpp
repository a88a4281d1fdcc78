#include "tga_io.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>

namespace blpconv {
namespace {

constexpr size_t kTgaHeaderSize = 18;
// Rows are converted into a buffer of about this size and written from it: it stays in the
// cache, and the file is never held whole beside the image.
constexpr size_t kPieceBytes = size_t(256) * 1024;

uint32_t Little16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// stb_image reads missing bytes of an uncompressed TGA as zeros; a file cut short has to be
// caught here, from the sizes its header promises.
uint64_t UncompressedTgaSize(const uint8_t* header) {
    const uint8_t imageType = header[2];
    if (imageType != 1 && imageType != 2 && imageType != 3) return 0;
    const uint64_t colorMapBytes =
        header[1] != 0 ? uint64_t(Little16(header + 5)) * ((header[7] + 7u) / 8) : 0;
    const uint64_t pixelBytes =
        uint64_t(Little16(header + 12)) * Little16(header + 14) * ((header[16] + 7u) / 8);
    return kTgaHeaderSize + header[0] + colorMapBytes + pixelBytes;
}

void RgbToBgr(const uint8_t* from, size_t pixels, uint8_t* to) {
    for (size_t i = 0; i < 3 * pixels; i += 3) {
        to[i] = from[i + 2];
        to[i + 1] = from[i + 1];
        to[i + 2] = from[i];
    }
}

// Uncompressed true-colour of 24 or 32 bits without a colour map, as blpconv and most tools
// write it: read straight into RGBA, as stb_image gives it (rows flipped unless the origin is
// the top, no alpha read as 255), without stb's copies and passes. Other kinds go to stb.
bool DecodePlainTga(const uint8_t* data, blp::LevelImage& out) {
    const uint32_t width = Little16(data + 12);
    const uint32_t height = Little16(data + 14);
    const uint8_t bits = data[16];
    if (data[1] != 0 || data[2] != 2 || (bits != 24 && bits != 32) || width == 0 || height == 0)
        return false;
    const bool topFirst = (data[17] >> 5) & 1;
    const size_t fileRowBytes = size_t(width) * (bits / 8);
    const uint8_t* from = data + kTgaHeaderSize + data[0];
    out.width = width;
    out.height = height;
    out.planes = 4;
    out.pixels.resize(size_t(width) * height * 4);
    for (uint32_t row = 0; row < height; ++row, from += fileRowBytes) {
        uint8_t* to = out.pixels.data() + size_t(topFirst ? row : height - 1 - row) * width * 4;
        if (bits == 32) {
            blp::SwapRedAndBlue(from, width, to);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x, to += 4) {
            to[0] = from[3 * x + 2];
            to[1] = from[3 * x + 1];
            to[2] = from[3 * x];
            to[3] = 255;
        }
    }
    return true;
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, blp::LevelImage& out, std::string& error) {
    if (size < kTgaHeaderSize) {
        error = "bad TGA: the file ends inside the header";
        return false;
    }
    if (size > size_t(INT_MAX)) {
        error = "bad TGA: file too large";
        return false;
    }
    const uint64_t promised = UncompressedTgaSize(data);
    if (size < promised) {
        error = "bad TGA: the file ends early (" + std::to_string(size) + " of " +
                std::to_string(promised) + " bytes)";
        return false;
    }
    if (DecodePlainTga(data, out)) return true;
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("bad TGA: ") + stbi_failure_reason();
        return false;
    }
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    out.planes = 4;
    out.pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool EncodeTga(const blp::LevelImage& image, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(kTgaHeaderSize + image.pixels.size());
    return WriteTga(
        image,
        [&out](const uint8_t* bytes, size_t count) {
            out.insert(out.end(), bytes, bytes + count);
            return true;
        },
        error);
}

bool WriteTga(const blp::LevelImage& image, const WritePiece& write, std::string& error) {
    if (image.width > 0xFFFF || image.height > 0xFFFF) {
        error = "cannot encode TGA: sides above 65535";
        return false;
    }
    if (image.planes != 3 && image.planes != 4) {
        error = "cannot encode TGA: " + std::to_string(image.planes) + " planes";
        return false;
    }
    // Plain true-colour pixels (game-art pipelines expect no RLE), rows bottom-up, BGR(A),
    // converted directly: a per-pixel writer costs more than the decode it follows.
    const size_t planes = size_t(image.planes);
    uint8_t header[kTgaHeaderSize] = {};
    header[2] = 2;
    header[12] = uint8_t(image.width);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height);
    header[15] = uint8_t(image.height >> 8);
    header[16] = uint8_t(planes * 8);
    header[17] = planes == 4 ? 8 : 0; // alpha bits
    if (!write(header, kTgaHeaderSize)) return false;

    const size_t rowBytes = size_t(image.width) * planes;
    if (rowBytes == 0 || image.height == 0) return true;
    const size_t rowsPerPiece =
        std::min<size_t>(image.height, std::max<size_t>(1, kPieceBytes / rowBytes));
    std::vector<uint8_t> piece(rowsPerPiece * rowBytes);
    for (size_t row = image.height; row > 0;) {
        const size_t rows = std::min(rowsPerPiece, row);
        uint8_t* to = piece.data();
        for (size_t i = 0; i < rows; ++i, to += rowBytes) {
            const uint8_t* from = image.pixels.data() + --row * rowBytes;
            if (planes == 4)
                blp::SwapRedAndBlue(from, image.width, to);
            else
                RgbToBgr(from, image.width, to);
        }
        if (!write(piece.data(), rows * rowBytes)) return false;
    }
    return true;
}

} // namespace blpconv
