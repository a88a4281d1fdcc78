/*
 * Builds BLP1 files in memory and pairs each with the verdict the reader must give. JpegChain and
 * PaletteChain describe a complete file as a Blp1File, which stays editable until BuildBlp1 turns
 * it into bytes. Blp1ReaderCases starts from such descriptions, changes copies of them, and
 * returns the bytes with the expected status, code and a piece of the reason. ExpectVerdicts from
 * blp_cases.h walks that table, while other tests take the two chain builders directly and rely on
 * their level sizes and byte formulas.
 */
#pragma once
// BLP1 files built for the reader's verdicts: one per way a file can fail, and some that pass.
#include "Blp1Builder.h"
#include "blp_cases.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace blpconvtest {

using blptest::Blp1File;

// Every channel different and moving, some bytes 0.
inline blptest::RgbaLevel Blp1Pattern(uint32_t w, uint32_t h) {
    // The casts wrap at 256, so the bytes stay defined for any size: pixel 0 is 0, 250, 180, 5 and
    // pixel 9 has 261 - 256 = 5 as its first byte.
    blptest::RgbaLevel level{w, h, {}};
    for (uint32_t i = 0; i < w * h; ++i)
        level.rgba.insert(level.rgba.end(), {uint8_t(i * 29), uint8_t(250 - i * 3),
                                             uint8_t(i % 3 ? 0 : 180), uint8_t(i * 13 + 5)});
    return level;
}

// JPEG content with the whole chain of a w x h image.
inline Blp1File JpegChain(uint32_t w, uint32_t h, uint32_t alphaBits) {
    std::vector<blptest::RgbaLevel> levels = {Blp1Pattern(w, h)};
    // Each side halves on its own and stops at 1, so 16 x 8 gives 16 x 8, 8 x 4, 4 x 2, 2 x 1 and
    // 1 x 1. Tests count on these five levels.
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        levels.push_back(Blp1Pattern(w, h));
    }
    return blptest::JpegBlp1(levels, alphaBits, 80);
}

// Palette content with level k of index 7i + k, and an 8-bit alpha plane of 3i + k.
inline Blp1File PaletteChain(uint32_t w, uint32_t h, uint32_t alphaBits, size_t levelCount) {
    Blp1File file;
    file.compression = blp::kBlp1Palette;
    file.alphaBits = alphaBits;
    file.width = w;
    file.height = h;
    // Entries differ from one another, so a wrong index shows as a wrong colour: entry 100 is 100,
    // 44, 155. The fourth byte is the same everywhere and must not turn up as alpha.
    for (size_t k = 0; k < file.palette.size(); ++k)
        file.palette[k] = {uint8_t(k), uint8_t(3 * k), uint8_t(255 - k), 0x99};
    for (size_t k = 0; k < levelCount; ++k) {
        // A shift can take a side to 0, and max keeps it at 1. For 8 x 4 the levels hold 32, 8, 2
        // and 1 pixels; a levelCount beyond the chain just adds more 1 x 1 levels.
        const size_t n = size_t(std::max(1u, w >> k)) * std::max(1u, h >> k);
        std::vector<uint8_t> level;
        for (size_t i = 0; i < n; ++i)
            level.push_back(uint8_t(7 * i + k));
        // The alpha plane follows all the indices, so level 0 of 8 x 4 takes 32 + 32 = 64 bytes.
        // Other depths get indices alone.
        if (alphaBits == 8)
            for (size_t i = 0; i < n; ++i)
                level.push_back(uint8_t(3 * i + k));
        file.levels.push_back(level);
    }
    return file;
}

inline std::vector<ReaderCase> Blp1ReaderCases() {
    using blp::Status;
    using blptest::BuildBlp1;
    const Blp1File palette = PaletteChain(8, 4, 8, 4);
    const Blp1File jpeg = JpegChain(16, 16, 8);
    // The file comes in by value, so a change never reaches the shared palette and jpeg
    // descriptions or a later case.
    auto edit = [](Blp1File file, const std::function<void(Blp1File&)>& change) {
        change(file);
        return BuildBlp1(file);
    };
    auto cut = [&](const Blp1File& file, size_t at) {
        return edit(file, [at](Blp1File& f) { f.truncateTo = at; });
    };
    // keepTables must be set along with the entry, or the builder would fill in the true offset
    // and size. The inner lambda captures by value because it outlives this call.
    auto claim = [](uint32_t offset, uint32_t size) {
        return [offset, size](Blp1File& f) {
            f.keepTables = true;
            f.mipOffsets[0] = offset;
            f.mipSizes[0] = size;
        };
    };
    // The offsets follow from the layout: 156 header bytes and 1024 palette bytes put palette
    // level 0 at 1180, and a four-byte length after the header puts the JPEG header at 160. Cuts
    // at 100, 150, 158 and 1000 each end inside a different part.
    return {
        {"BLP1 palette", BuildBlp1(palette), Status::Ok, 0,
         "palette indices with a 8-bit alpha plane, RGBA"},
        {"BLP1 palette, alphaBits 9", edit(palette, [](Blp1File& f) { f.alphaBits = 9; }),
         Status::Ok, 0, "alphaBits 9 has no known alpha plane, so colours only, RGB"},
        {"BLP1 JPEG", BuildBlp1(jpeg), Status::Ok, 0,
         "JPEG, four components as blue, green, red, alpha, RGBA"},
        {"BLP1 JPEG, alphaBits 0", BuildBlp1(JpegChain(8, 8, 0)), Status::Ok, 0,
         "alpha is dropped, RGB"},
        {"BLP1 JPEG, alphaBits 9", BuildBlp1(JpegChain(4, 8, 9)), Status::Ok, 0, "alpha, RGBA"},
        {"BLP1 JPEG, offset inside the header", edit(jpeg, claim(100, jpeg.levels[0].size())),
         Status::Ok, 0, "JPEG"},
        {"BLP1 shorter than 148", cut(palette, 100), Status::ShortHeader, -19, "needs 148"},
        {"BLP1 header cut", cut(palette, 150), Status::ShortHeader, -19,
         "the BLP1 header needs 156"},
        {"BLP1 compression 5", edit(palette, [](Blp1File& f) { f.compression = 5; }),
         Status::UnknownCompression, -30501, "compression 5 has no decoder"},
        {"BLP1 zero width", edit(jpeg, [](Blp1File& f) { f.width = 0; }), Status::BadDimensions,
         -30501, "0 x 16"},
        {"BLP1 cut in the palette", cut(palette, 1000), Status::ShortPalette, -19,
         "palette block (1000 of 1180"},
        {"BLP1 cut before the JPEG header length", cut(jpeg, 158), Status::ShortJpegHeader, -19,
         "158 of 160"},
        {"BLP1 JPEG header past the end",
         edit(jpeg,
              [](Blp1File& f) {
                  // The flag lets the written length differ from the JPEG header really stored;
                  // 0x10000 is the 65536 in the expected reason.
                  f.lieAboutJpegHeaderLength = true;
                  f.jpegHeaderLength = 0x10000;
              }),
         Status::JpegHeaderPastEnd, -39, "the JPEG header claims 65536 bytes at offset 160"},
        {"BLP1 palette level short", edit(palette, claim(1180, 63)), Status::LevelTooShort, -30501,
         "level 0 has 63 bytes; its palette content needs 64"},
        {"BLP1 palette level past the end", edit(palette, claim(1180, 1 << 20)),
         Status::LevelPastEnd, -39, "level 0 claims 1048576 bytes at offset 1180"},
        {"BLP1 JPEG level at 2 GiB", edit(jpeg, claim(0x80000000u, 10)), Status::LevelPastEnd, -39,
         "at offset 2147483648"},
        {"BLP1 JPEG level cut short",
         edit(jpeg, [](Blp1File& f) { f.levels[0].resize(f.levels[0].size() / 2); }),
         Status::BadJpeg, -30501, "level 0 is a corrupt JPEG"},
        {"BLP1 JPEG of other sides", edit(jpeg, [](Blp1File& f) { f.width = 32; }), Status::BadJpeg,
         -30501, "level 0 is a JPEG of 16 x 16, not 32 x 16"},
    };
}

} // namespace blpconvtest
