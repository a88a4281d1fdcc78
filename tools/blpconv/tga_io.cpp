#include "tga_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace blpconv {
namespace {

constexpr size_t kTgaHeaderSize = 18;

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

void AppendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, Image& out, std::string& error) {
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

bool EncodeTga(const Image& image, std::vector<uint8_t>& out, std::string& error) {
    // stb_image_write compresses TGA by default; game-art pipelines expect plain pixels.
    static std::once_flag plainTga;
    std::call_once(plainTga, [] { stbi_write_tga_with_rle = 0; });
    if (image.width > 0xFFFF || image.height > 0xFFFF) {
        error = "cannot encode TGA: sides above 65535";
        return false;
    }
    out.clear();
    out.reserve(kTgaHeaderSize + image.pixels.size() + 26);
    if (!stbi_write_tga_to_func(AppendBytes, &out, int(image.width), int(image.height),
                                image.planes, image.pixels.data())) {
        error = "cannot encode TGA";
        return false;
    }
    return true;
}

} // namespace blpconv
