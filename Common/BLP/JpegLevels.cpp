#include "internal/JpegLevels.h"

// libjpeg's headers need size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace blp::internal {
namespace {

// Compressed bytes go into blocks of this size, so that a level's stream is never copied while
// it grows; the file is laid out once every level's length is known.
constexpr size_t kBlockBytes = size_t(1) << 18;
constexpr JDIMENSION kRowsPerCall = 16;
constexpr int kComponents = 4;

// A plane of 255 is a block of DC alone: 8 x 127 after the level shift, as libjpeg scales it.
// Decoded with libjpeg's rounding it gives 255 again only when the quantised DC comes back to
// at least 8 x 127 - 4.
constexpr unsigned kOpaqueDc = 8 * 127;
constexpr unsigned kLeastOpaqueDc = kOpaqueDc - 4;

// The quality's DC step of table 0, or, where that step rounds a plane of 255 down to 253 or
// 254 (qualities 4, 5, 8, 9, 12 to 45 in places), the next smaller step that keeps it 255: an
// opaque alpha plane, or the fourth component of a file without alpha, stays opaque.
UINT16 DcStepKeepingOpaque(UINT16 step) {
    while (step > 1 && (kOpaqueDc + step / 2u) / step * step < kLeastOpaqueDc)
        --step;
    return step;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void PrintNothing(j_common_ptr) {}

// RGBA rows to the samples blue, green, red, alpha (255 without alpha).
void StoreSamples(const uint8_t* rgba, size_t pixels, bool keepAlpha, uint8_t* out) {
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* pixel = rgba + 4 * i;
        out[4 * i] = pixel[2];
        out[4 * i + 1] = pixel[1];
        out[4 * i + 2] = pixel[0];
        out[4 * i + 3] = keepAlpha ? pixel[3] : 255;
    }
}

} // namespace

struct JpegLevels::Compressor {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    jpeg_destination_mgr destination{};
    bool keepAlpha = true;
    std::vector<uint8_t> shared;
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    uint64_t written = 0;             // bytes in `blocks`, every level's stream with its SOI
    std::vector<uint64_t> levelStart; // where each level's own bytes start in `blocks`
    std::vector<uint8_t> samples;     // kRowsPerCall rows of the level being compressed
    unsigned char* tables = nullptr;  // the tables-only stream, in libjpeg's malloc'd buffer
    unsigned long tablesLength = 0;

    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(tables);
    }

    // The rest of the last block, a new one when it is full. False when it cannot be had.
    bool ProvideSpace() {
        if (written == blocks.size() * kBlockBytes) {
            try {
                blocks.emplace_back(new uint8_t[kBlockBytes]);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        const size_t used = size_t(written % kBlockBytes);
        destination.next_output_byte = blocks.back().get() + used;
        destination.free_in_buffer = kBlockBytes - used;
        return true;
    }

    [[noreturn]] void Throw() {
        if (errors.manager.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
        char message[JMSG_LENGTH_MAX] = {};
        errors.manager.format_message(reinterpret_cast<j_common_ptr>(&info), message);
        throw std::runtime_error(std::string("libjpeg: ") + message);
    }
};

namespace {

using Compressor = JpegLevels::Compressor;

Compressor& Owner(j_compress_ptr info) {
    return *static_cast<Compressor*>(info->client_data);
}

void OutOfMemory(j_compress_ptr info) {
    info->err->msg_code = JERR_OUT_OF_MEMORY;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

void StartLevel(j_compress_ptr info) {
    if (!Owner(info).ProvideSpace()) OutOfMemory(info);
}

boolean NextBlock(j_compress_ptr info) {
    Compressor& owner = Owner(info);
    owner.written = owner.blocks.size() * kBlockBytes;
    if (!owner.ProvideSpace()) OutOfMemory(info);
    return TRUE;
}

void EndLevel(j_compress_ptr info) {
    Compressor& owner = Owner(info);
    owner.written = owner.blocks.size() * kBlockBytes - owner.destination.free_in_buffer;
}

// Sets libjpeg up for every level of the file and writes the tables-only stream (SOI, tables,
// EOI) into c.tables. Between setjmp and a possible longjmp only plain data lives in this frame.
bool WriteTables(Compressor& c, int quality) {
    if (setjmp(c.errors.jump)) return false;
    jpeg_create_compress(&c.info);
    c.info.client_data = &c;
    c.info.image_width = 1;
    c.info.image_height = 1;
    c.info.input_components = kComponents;
    c.info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c.info);
    // Samples stored as they come: no transform, no Adobe marker, ids 1 to 4 in place of
    // libjpeg's C, M, Y, K; its CMYK defaults already put every component on tables 0 at 1 x 1.
    jpeg_set_colorspace(&c.info, JCS_CMYK);
    c.info.write_JFIF_header = FALSE;
    c.info.write_Adobe_marker = FALSE;
    for (int i = 0; i < kComponents; ++i)
        c.info.comp_info[i].component_id = i + 1;
    jpeg_set_quality(&c.info, quality, TRUE);
    JQUANT_TBL& table = *c.info.quant_tbl_ptrs[0];
    table.quantval[0] = DcStepKeepingOpaque(table.quantval[0]);

    jpeg_mem_dest(&c.info, &c.tables, &c.tablesLength);
    jpeg_write_tables(&c.info);
    // Every table is now marked as written: the levels' streams leave them out.

    c.destination.init_destination = StartLevel;
    c.destination.empty_output_buffer = NextBlock;
    c.destination.term_destination = EndLevel;
    c.info.dest = &c.destination;
    return true;
}

bool CompressLevel(Compressor& c, const LevelImage& level) {
    if (setjmp(c.errors.jump)) return false;
    c.info.image_width = level.width;
    c.info.image_height = level.height;
    jpeg_start_compress(&c.info, FALSE);
    const size_t rowPixels = level.width;
    JSAMPROW rows[kRowsPerCall];
    while (c.info.next_scanline < level.height) {
        const JDIMENSION first = c.info.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(kRowsPerCall, level.height - first);
        for (JDIMENSION r = 0; r < count; ++r) {
            rows[r] = c.samples.data() + r * rowPixels * kComponents;
            StoreSamples(level.pixels.data() + (first + r) * rowPixels * 4, rowPixels, c.keepAlpha,
                         rows[r]);
        }
        jpeg_write_scanlines(&c.info, rows, count);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

JpegLevels::JpegLevels(int quality, bool keepAlpha) : compressor_(new Compressor) {
    Compressor& c = *compressor_;
    c.keepAlpha = keepAlpha;
    c.info.err = jpeg_std_error(&c.errors.manager);
    c.errors.manager.error_exit = JumpOut;
    c.errors.manager.output_message = PrintNothing;
    if (!WriteTables(c, quality)) c.Throw();
    c.shared.assign(c.tables, c.tables + c.tablesLength - 2);
}

JpegLevels::~JpegLevels() = default;

const std::vector<uint8_t>& JpegLevels::SharedHeader() const {
    return compressor_->shared;
}

uint64_t JpegLevels::Add(const LevelImage& level) {
    Compressor& c = *compressor_;
    c.samples.resize(size_t(level.width) * kRowsPerCall * kComponents);
    // The stream starts with its own SOI, which the shared header already holds.
    const uint64_t start = c.written;
    if (!CompressLevel(c, level)) c.Throw();
    c.levelStart.push_back(start + 2);
    return c.written - start - 2;
}

void JpegLevels::CopyLevelsTo(uint8_t* out) const {
    const Compressor& c = *compressor_;
    for (size_t k = 0; k < c.levelStart.size(); ++k) {
        const uint64_t end = k + 1 < c.levelStart.size() ? c.levelStart[k + 1] - 2 : c.written;
        for (uint64_t at = c.levelStart[k]; at < end;) {
            const size_t offset = size_t(at % kBlockBytes);
            const size_t count = size_t(std::min<uint64_t>(end - at, kBlockBytes - offset));
            std::memcpy(out, c.blocks[size_t(at / kBlockBytes)].get() + offset, count);
            out += count;
            at += count;
        }
    }
}

} // namespace blp::internal
