#include "internal/Blp1Decode.h"

#include "internal/Decode.h"

// libjpeg's header needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <limits>
#include <utility>

namespace blp {
namespace {

std::string Num(uint64_t value) {
    return std::to_string(value);
}

// Palette content decodes as a BLP2 palette level: the same entries and alpha plane packing.
// A depth other than 1, 4 or 8 stores no plane this decoder could read: colours only.
BLPHeader AsBlp2Palette(const Blp1Header& header) {
    BLPHeader blp2;
    blp2.encoding = kBlp2Palette;
    const uint32_t bits = header.alphaBits;
    blp2.alphaDepth = bits == 1 || bits == 4 || bits == 8 ? uint8_t(bits) : 0;
    return blp2;
}

// BLP1 stores the bits of every pixel, a last byte partly filled included; BLP2's decoding
// leaves the pixels of that byte at alpha 0. They are read when the level holds the byte.
void DecodeAlphaTail(uint32_t alphaBits, size_t n, const uint8_t* level, size_t levelSize,
                     std::vector<uint8_t>& out) {
    const size_t perByte = alphaBits == 1 ? 8 : alphaBits == 4 ? 2 : 0;
    if (perByte == 0 || n % perByte == 0 || levelSize < n + n / perByte + 1) return;
    const uint8_t last = level[n + n / perByte];
    for (size_t i = n - n % perByte; i < n; ++i) {
        const size_t at = i % perByte;
        out[i * 4 + 3] = alphaBits == 1 ? ((last >> at) & 1 ? 255 : 0)
                                        : uint8_t(17 * ((last >> (4 * at)) & 0x0F));
    }
}

// libjpeg reports through these; a longjmp back to the decoding call replaces its exit().
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings (msg_level -1) mean corrupt or missing data, which libjpeg would paper over.
void RefuseWarnings(j_common_ptr info, int msgLevel) {
    if (msgLevel < 0) JumpOut(info);
}

void PrintNothing(j_common_ptr) {}

// BGRA samples to RGB(A), in place for four planes (`row` may equal `to`).
void StoreRow(const uint8_t* row, uint32_t w, int planes, uint8_t* to) {
    for (uint32_t x = 0; x < w; ++x) {
        const uint8_t b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
        uint8_t* pixel = to + size_t(x) * planes;
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        if (planes == 4) pixel[3] = a;
    }
}

// Everything between setjmp and a possible longjmp holds only plain data; `out` and `cause`
// belong to the caller. Returns false with `cause` set when the stream is refused.
bool RunDecoder(jpeg_decompress_struct& info, JpegErrors& errors, const uint8_t* stream,
                size_t streamSize, uint32_t w, uint32_t h, int planes, std::vector<uint8_t>& out,
                std::string& cause) {
    if (setjmp(errors.jump)) {
        char message[JMSG_LENGTH_MAX] = {};
        errors.manager.format_message(reinterpret_cast<j_common_ptr>(&info), message);
        cause = std::string("is a corrupt JPEG: ") + message;
        return false;
    }
    jpeg_mem_src(&info, stream, static_cast<unsigned long>(streamSize));
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 4) {
        cause = "is a JPEG of " + Num(uint64_t(info.num_components)) +
                " components, not 4 (blue, green, red, alpha)";
        return false;
    }
    if (info.image_width != w || info.image_height != h) {
        cause = "is a JPEG of " + Num(info.image_width) + " x " + Num(info.image_height) +
                ", not " + Num(w) + " x " + Num(h);
        return false;
    }
    // The samples are passed on unconverted whatever markers the stream carries (an Adobe
    // marker would otherwise ask for YCCK to CMYK).
    info.jpeg_color_space = JCS_CMYK;
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    // Rows are added as they are decoded: a stream that claims a large image but ends early
    // touches only the pages of the rows it held.
    const size_t rowBytes = size_t(w) * planes;
    out.clear();
    out.reserve(rowBytes * h);
    // Three planes need a whole BGRA row first; four are decoded into place and reordered.
    JSAMPROW scratch = planes == 4 ? nullptr
                                   : info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info),
                                                            JPOOL_IMAGE, JDIMENSION(w) * 4, 1)[0];
    while (info.output_scanline < h) {
        out.resize(out.size() + rowBytes);
        uint8_t* to = out.data() + out.size() - rowBytes;
        JSAMPROW row = scratch ? scratch : to;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            cause = "is a JPEG whose rows end early";
            return false;
        }
        StoreRow(row, w, planes, to);
    }
    return true;
}

} // namespace

uint64_t Blp1PaletteLevelBytes(const Blp1Header& header, uint32_t w, uint32_t h) {
    if (header.compression != kBlp1Palette) return 0;
    const BLPHeader blp2 = AsBlp2Palette(header);
    return LevelLength(blp2.encoding, blp2.alphaDepth, blp2.alphaType, w, h);
}

Status CheckBlp1Level(const Blp1Header& header, uint32_t w, uint32_t h, size_t levelSize) {
    if (header.compression != kBlp1Jpeg && header.compression != kBlp1Palette)
        return Status::UnknownCompression;
    // JPEG levels have no length rule: only the sides are tested.
    if (header.compression == kBlp1Jpeg) levelSize = std::numeric_limits<size_t>::max();
    return CheckLevel(AsBlp2Palette(header), w, h, levelSize);
}

Status DecodeBlp1PaletteLevel(const Blp1Header& header, const Palette& palette, uint32_t w,
                              uint32_t h, const uint8_t* level, size_t levelSize,
                              std::vector<uint8_t>& out) {
    const Status check = CheckBlp1Level(header, w, h, levelSize);
    if (check != Status::Ok) return check;
    if (header.compression != kBlp1Palette) return Status::UnknownCompression;
    DecodeLevel(AsBlp2Palette(header), palette, w, h, level, levelSize, out);
    DecodeAlphaTail(header.alphaBits, size_t(w) * h, level, levelSize, out);
    return Status::Ok;
}

LevelOutcome DecodeBlp1JpegLevel(const Blp1Header& header, uint32_t w, uint32_t h,
                                 const uint8_t* stream, size_t streamSize,
                                 std::vector<uint8_t>& out) {
    const Status check = CheckBlp1Level(header, w, h, streamSize);
    if (check != Status::Ok) return {check, {}};
    if (header.compression != kBlp1Jpeg) return {Status::UnknownCompression, {}};

    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpOut;
    errors.manager.emit_message = RefuseWarnings;
    errors.manager.output_message = PrintNothing;
    jpeg_create_decompress(&info);
    // The object is destroyed on every way out, a failed allocation of `out` included.
    struct Destroy {
        jpeg_decompress_struct& info;
        ~Destroy() { jpeg_destroy_decompress(&info); }
    } destroy{info};
    std::string cause;
    if (!RunDecoder(info, errors, stream, streamSize, w, h, Blp1DecodedPlanes(header), out,
                    cause)) {
        std::vector<uint8_t>().swap(out);
        return {Status::BadJpeg, cause};
    }
    return {};
}

} // namespace blp
