#pragma once
// Builds the bytes of a BLP1 file for tests: header, palette or shared JPEG header, levels.
// JPEG levels are encoded here with libjpeg as four-component streams (blue, green, red,
// alpha as the samples of a CMYK image) and split as BLP1 writers split them: the bytes up to
// the frame header's precision byte are shared, each level keeps the rest (its sides on).
// Fields are written byte by byte, never through the codec's own layout code.
#include "BLP/Blp1Header.h"
#include "BLP/Header.h"
#include "LittleEndian.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace blptest {

struct Blp1File {
    std::array<uint8_t, 4> magic{'B', 'L', 'P', '1'};
    uint32_t compression = blp::kBlp1Palette;
    uint32_t alphaBits = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t extra = 4;
    uint32_t hasMipmaps = 1;
    blp::Palette palette{};                   // palette content
    std::vector<uint8_t> jpegHeader;          // JPEG content
    std::vector<std::vector<uint8_t>> levels; // level 0 first, back to back
    // 0: level 0 right after the palette or the JPEG header; otherwise at least that far.
    uint32_t level0Offset = 0;
    // True writes the tables below unchanged (for files that lie about their levels).
    bool keepTables = false;
    std::array<uint32_t, blp::kBlp1MaxLevels> mipOffsets{};
    std::array<uint32_t, blp::kBlp1MaxLevels> mipSizes{};
    // Replaces the JPEG header length field when set (a length that lies).
    bool lieAboutJpegHeaderLength = false;
    uint32_t jpegHeaderLength = 0;
    size_t truncateTo = std::numeric_limits<size_t>::max();
};

inline std::vector<uint8_t> BuildBlp1(const Blp1File& file) {
    std::vector<uint8_t> bytes(156, 0);
    std::copy(file.magic.begin(), file.magic.end(), bytes.begin());
    PutLe32(bytes, 4, file.compression);
    PutLe32(bytes, 8, file.alphaBits);
    PutLe32(bytes, 12, file.width);
    PutLe32(bytes, 16, file.height);
    PutLe32(bytes, 20, file.extra);
    PutLe32(bytes, 24, file.hasMipmaps);
    if (file.compression == blp::kBlp1Jpeg) {
        bytes.resize(160);
        PutLe32(bytes, 156,
                file.lieAboutJpegHeaderLength ? file.jpegHeaderLength
                                              : uint32_t(file.jpegHeader.size()));
        bytes.insert(bytes.end(), file.jpegHeader.begin(), file.jpegHeader.end());
    } else {
        for (const blp::PaletteEntry& entry : file.palette)
            bytes.insert(bytes.end(), {entry.blue, entry.green, entry.red, entry.alpha});
    }
    if (file.level0Offset > bytes.size()) bytes.resize(file.level0Offset, 0);
    std::array<uint32_t, blp::kBlp1MaxLevels> offsets = file.mipOffsets, sizes = file.mipSizes;
    for (size_t k = 0; k < file.levels.size(); ++k) {
        if (!file.keepTables && k < blp::kBlp1MaxLevels) {
            offsets[k] = uint32_t(bytes.size());
            sizes[k] = uint32_t(file.levels[k].size());
        }
        bytes.insert(bytes.end(), file.levels[k].begin(), file.levels[k].end());
    }
    for (size_t k = 0; k < blp::kBlp1MaxLevels; ++k) {
        PutLe32(bytes, 28 + 4 * k, offsets[k]);
        PutLe32(bytes, 92 + 4 * k, sizes[k]);
    }
    if (bytes.size() > file.truncateTo) bytes.resize(file.truncateTo);
    return bytes;
}

// A whole JPEG of w x h pixels from `samples`, `components` (3 or 4) a pixel in the order they
// are stored: four as the samples of a CMYK image, three as RGB. No JFIF marker; an Adobe
// marker only when asked for.
inline std::vector<uint8_t> EncodeJpeg(std::vector<uint8_t> samples, uint32_t w, uint32_t h,
                                       int components, int quality, bool adobeMarker) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = size_t(w) * size_t(components);
    while (info.next_scanline < h) {
        JSAMPROW rows[] = {samples.data() + info.next_scanline * rowBytes};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(out, out + outSize);
    std::free(out);
    return jpeg;
}

// A whole four-component JPEG of w x h pixels given as RGBA; the samples are stored in the
// order blue, green, red, alpha.
inline std::vector<uint8_t> EncodeBgraJpeg(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h,
                                           int quality, bool adobeMarker) {
    std::vector<uint8_t> bgra = rgba;
    for (size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    return EncodeJpeg(std::move(bgra), w, h, 4, quality, adobeMarker);
}

// Bytes of the shared part: up to and including the precision byte of the frame header.
inline size_t SharedPartLength(const std::vector<uint8_t>& jpeg) {
    size_t at = 2; // after SOI
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        if (jpeg[at + 1] >= 0xC0 && jpeg[at + 1] <= 0xC2) return at + 5;
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    throw std::runtime_error("no frame header in the test JPEG");
}

struct RgbaLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// A JPEG-content file of the given levels, each encoded with the same settings.
inline Blp1File JpegBlp1(const std::vector<RgbaLevel>& levels, uint32_t alphaBits, int quality,
                         bool adobeMarker = false) {
    Blp1File file;
    file.compression = blp::kBlp1Jpeg;
    file.alphaBits = alphaBits;
    file.width = levels.at(0).width;
    file.height = levels.at(0).height;
    for (const RgbaLevel& level : levels) {
        const std::vector<uint8_t> jpeg =
            EncodeBgraJpeg(level.rgba, level.width, level.height, quality, adobeMarker);
        const size_t shared = SharedPartLength(jpeg);
        const std::vector<uint8_t> head(jpeg.begin(), jpeg.begin() + long(shared));
        if (file.jpegHeader.empty()) file.jpegHeader = head;
        if (head != file.jpegHeader) throw std::runtime_error("levels differ in their shared part");
        file.levels.emplace_back(jpeg.begin() + long(shared), jpeg.end());
    }
    return file;
}

// What libjpeg makes of a whole four-component stream on its own, samples unconverted, given
// as RGBA (blue, green, red, alpha reordered); alpha dropped for three planes.
inline std::vector<uint8_t> DecodeWholeJpeg(const std::vector<uint8_t>& jpeg, int planes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(size_t(info.output_width) * 4), pixels;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (size_t x = 0; x < info.output_width; ++x) {
            pixels.insert(pixels.end(), {row[4 * x + 2], row[4 * x + 1], row[4 * x]});
            if (planes == 4) pixels.push_back(row[4 * x + 3]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// Level k's shared header and own bytes as one stream.
inline std::vector<uint8_t> LevelStream(const Blp1File& file, size_t k) {
    std::vector<uint8_t> stream = file.jpegHeader;
    stream.insert(stream.end(), file.levels.at(k).begin(), file.levels.at(k).end());
    return stream;
}

} // namespace blptest
