// The BLP1 writer: header and level table, palette content against the BLP2 indexed save, JPEG
// levels taken apart by a strict marker reading and decoded back, and every refusal.
#include "BLP/Blp1Header.h"
#include "BLP/Encode.h"
#include "BLP/internal/Blp1Decode.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"

#include "Blp1Builder.h"
#include "JpegMarkers.h"
#include "RandomLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace blp {
namespace {

using Bytes = std::vector<uint8_t>;
using blptest::RandomLevel;

// A photograph stand-in: smooth channels that differ from each other, with a little noise.
LevelImage Smooth(uint32_t w, uint32_t h, uint32_t seed) {
    // The standard fixes the output of mt19937, so one seed gives the same picture on each call
    // and platform. The opacity test relies on this when it builds the same image twice.
    std::mt19937 rng(seed);
    LevelImage level;
    level.width = w;
    level.height = h;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // u and v stay below 1 and the noise lies between -3 and 3, so no channel leaves 0 to
            // 255 and the casts cannot wrap. Red, for example, runs from 37 to less than 213, and
            // alpha from 30 to less than 230.
            const double u = double(x) / w, v = double(y) / h;
            const int noise = int(rng() % 7) - 3;
            level.pixels.insert(level.pixels.end(),
                                {uint8_t(40 + 170 * u + noise), uint8_t(200 - 150 * v + noise),
                                 uint8_t(128 + 90 * std::sin(6 * u + 3 * v)),
                                 uint8_t(30 + 200 * (u + v) / 2)});
        }
    return level;
}

SaveRequest Blp1(Compression kind, uint8_t depth, uint8_t quality = kDefaultJpegQuality) {
    SaveRequest request = RequestFor(Version::Blp1, kind, depth);
    request.jpegQuality = quality;
    return request;
}

// Meaningful for JPEG files only: the callers check the compression first or have just saved a
// JPEG.
uint32_t SharedLength(const Bytes& file) {
    return ParseBlp1JpegHeaderLength(file.data() + kBlp1JpegHeaderLengthAt);
}

// Level k's shared header and own bytes, as one stream.
Bytes LevelStream(const Bytes& file, const Blp1Header& header, size_t k) {
    // A JPEG level's bytes are no stream by themselves, because the tables are stored once, ahead
    // of all levels. Joining the two parts gives something that a JPEG parser or libjpeg can read.
    // The level offsets count from the start of the file, not from the end of the shared header.
    Bytes stream(file.begin() + kBlp1JpegHeaderAt,
                 file.begin() + kBlp1JpegHeaderAt + SharedLength(file));
    const auto level = file.begin() + header.mipOffsets[k];
    stream.insert(stream.end(), level, level + header.mipSizes[k]);
    return stream;
}

// Level k as our reader decodes it, RGB(A).
Bytes DecodedLevel(const Bytes& file, size_t k) {
    // The level table holds offsets and sizes but no sides, so the sides of level k are derived
    // from those of level 0.
    const Blp1Header header = ParseBlp1Header(file.data());
    const uint32_t w = MipSide(header.width, k), h = MipSide(header.height, k);
    Bytes out;
    LevelOutcome outcome;
    if (header.compression == kBlp1Jpeg) {
        const Bytes stream = LevelStream(file, header, k);
        outcome = DecodeBlp1JpegLevel(header, w, h, stream.data(), stream.size(), out);
    } else {
        // The palette decoder returns a bare status, so the cause in the message below stays empty
        // for palette files.
        outcome.status =
            DecodeBlp1PaletteLevel(header, ParsePalette(file.data() + kBlp1PaletteAt), w, h,
                                   file.data() + header.mipOffsets[k], header.mipSizes[k], out);
    }
    // An ASSERT would not compile here, as it returns without a value. After a failure the caller
    // still gets whatever is in out, and its own comparison then fails as well.
    EXPECT_EQ(outcome.status, Status::Ok) << "level " << k << ": " << outcome.cause;
    return out;
}

// Takes one channel at a time, so that a single bad channel is not averaged away by the good ones.
// The loop runs over a and reads b at the same positions, so b must be at least as long as a.
double Psnr(const Bytes& a, const Bytes& b, int planes, int channel) {
    double error = 0;
    size_t samples = 0;
    for (size_t i = size_t(channel); i < a.size(); i += size_t(planes), ++samples)
        error += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    // Equal channels would divide by zero, so they count as 99 dB. If every sample were off by 4,
    // the mean squared error would be 16 and the result 10 x log10(65025 / 16), about 36 dB.
    return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(samples) / error);
}

// Walks the level table with a running offset: each level must begin exactly where the one before
// it ended, which rules out both gaps and overlaps. The sides include 1 x 1 and 1 x 16, where one
// side has nothing left to halve.
TEST(Blp1Save, LaysOutHeaderAndLevelTable) {
    const struct {
        const char* name;
        SaveRequest request;
        uint32_t width, height;
        uint32_t compression, extra;
    } cases[] = {
        {"JPEG, alpha", Blp1(Compression::Jpeg, 8), 64, 32, kBlp1Jpeg, 5},
        {"JPEG, no alpha", Blp1(Compression::Jpeg, 0), 1, 16, kBlp1Jpeg, 5},
        {"JPEG, 1 x 1", Blp1(Compression::Jpeg, 8), 1, 1, kBlp1Jpeg, 5},
        {"palette, no alpha", Blp1(Compression::Indexed, 0), 16, 4, kBlp1Palette, 4},
        {"palette, 1-bit", Blp1(Compression::Indexed, 1), 8, 2, kBlp1Palette, 4},
        {"palette, 4-bit", Blp1(Compression::Indexed, 4), 1, 1, kBlp1Palette, 4},
        {"palette, 8-bit", Blp1(Compression::Indexed, 8), 32, 64, kBlp1Palette, 4},
    };
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(RandomLevel(c.width, c.height, 3), c.request);
        ASSERT_EQ(image.status, Status::Ok) << c.name << ": " << image.reason;
        const Bytes& file = image.bytes;
        const Blp1Header header = ParseBlp1Header(file.data());
        EXPECT_EQ(std::string(header.magic.begin(), header.magic.end()), "BLP1") << c.name;
        EXPECT_EQ(header.compression, c.compression) << c.name;
        EXPECT_EQ(header.alphaBits, c.request.alphaDepth) << c.name;
        EXPECT_EQ(header.width, c.width) << c.name;
        EXPECT_EQ(header.height, c.height) << c.name;
        EXPECT_EQ(header.extra, c.extra) << c.name;
        EXPECT_EQ(header.hasMipmaps, 1u) << c.name;

        const bool jpeg = c.compression == kBlp1Jpeg;
        // The first level follows directly on what the levels share. For JPEG that end depends on
        // the stored length of the shared header; for a palette file it is fixed at 1180.
        uint32_t offset = jpeg ? kBlp1JpegHeaderAt + SharedLength(file) : 1180;
        const size_t count = MipLevelCount(c.width, c.height);
        for (size_t k = 0; k < kBlp1MaxLevels; ++k) {
            const std::string at = std::string(c.name) + " level " + std::to_string(k);
            // The header returned beside the bytes has to agree with the one parsed from them,
            // because callers may use either. The palette comparison below takes its offsets from
            // the returned one.
            EXPECT_EQ(image.blp1.mipOffsets[k], header.mipOffsets[k]) << at;
            EXPECT_EQ(image.blp1.mipSizes[k], header.mipSizes[k]) << at;
            // Slots past the last level must be zero in both arrays. A 64 x 32 image has 7 levels,
            // with sides 64, 32, 16, 8, 4, 2 and 1, so its slots from 7 on are checked here.
            if (k >= count) {
                EXPECT_EQ(header.mipOffsets[k], 0u) << at;
                EXPECT_EQ(header.mipSizes[k], 0u) << at;
                continue;
            }
            EXPECT_EQ(header.mipOffsets[k], offset) << at;
            const uint32_t w = MipSide(c.width, k), h = MipSide(c.height, k);
            if (jpeg)
                EXPECT_GT(header.mipSizes[k], 0u) << at;
            else
                EXPECT_EQ(header.mipSizes[k], Blp1PaletteLevelLength(header.alphaBits, w, h)) << at;
            offset += header.mipSizes[k];
        }
        EXPECT_EQ(file.size(), offset) << c.name << ": nothing after the last level";
    }
}

// The same palette, indices and alpha as the BLP2 indexed save of the same image and depth,
// mip levels made with the same options; BLP1's plane adds the last byte that BLP2's drops when
// it is partly filled.
TEST(Blp1Save, PaletteContentIsTheBlp2IndexedSave) {
    const LevelImage level0 = RandomLevel(32, 8, 5);
    MipOptions filtered;
    filtered.filter = MipFilter::Lanczos;
    filtered.weightAlpha = true;
    filtered.coverageThreshold = 0.5f;
    // Both requests get the same mip options, so a difference in the bytes comes from the way the
    // formats are written and not from the levels. The second round shows that the options reach
    // the BLP1 writer too.
    for (const MipOptions& mips : {MipOptions{}, filtered}) {
        for (const uint8_t depth : {0, 1, 4, 8}) {
            SaveRequest blp2Request = RequestFor(Compression::Indexed, depth);
            SaveRequest blp1Request = Blp1(Compression::Indexed, depth);
            blp2Request.mips = blp1Request.mips = mips;
            const Bytes blp2 = EncodeImage(level0, blp2Request).bytes;
            const EncodedImage blp1 = EncodeImage(level0, blp1Request);
            ASSERT_EQ(blp1.status, Status::Ok);
            const std::string name = std::string(mips == filtered ? "filtered" : "box") +
                                     " mips, depth " + std::to_string(depth);
            // The palettes are compared as raw bytes, including the fourth byte of each entry,
            // which a comparison of colours alone would pass over.
            EXPECT_EQ(Bytes(blp1.bytes.begin() + kBlp1PaletteAt, blp1.bytes.begin() + 1180),
                      Bytes(blp2.begin() + kHeaderSize, blp2.begin() + kLevel0Offset))
                << name;
            const BLPHeader header2 = ParseHeader(blp2.data());
            for (size_t k = 0; k < MipLevelCount(32, 8); ++k) {
                const size_t n = size_t(MipSide(32, k)) * MipSide(8, k);
                const auto level1 = blp1.bytes.begin() + blp1.blp1.mipOffsets[k];
                // Only BLP2's length can be compared, as BLP1's level may be one byte longer. For
                // the 4 x 1 level at depth 1, BLP2 has 4 indices and no alpha byte, while BLP1 has
                // 4 + (4 + 7) / 8 = 5 bytes.
                const auto level2 = blp2.begin() + header2.mipOffsets[k];
                // Indices, then BLP2's whole plane bytes.
                EXPECT_EQ(Bytes(level1, level1 + long(header2.mipSizes[k])),
                          Bytes(level2, level2 + long(header2.mipSizes[k])))
                    << name << " level " << k;
                EXPECT_EQ(blp1.blp1.mipSizes[k], n + (n * depth + 7) / 8) << name << " level " << k;
            }
        }
    }
}

// Pixel i is bit i mod 8 of byte i / 8, even pixels take the low nibble; a last byte partly
// filled is stored, its unused bits 0.
TEST(Blp1Save, AlphaPlaneKeepsEveryPixel) {
    // At 1 bit, alpha from 128 up sets the bit: 255, 0, 128, 127 give the bits 1, 0, 1, 0 from the
    // lowest up, which is 0x05. At 4 bits the values are divided by 17: 34, 51 and 255 become 2, 3
    // and 15, packed as 0x32 and 0x0F.
    const struct {
        const char* name;
        int depth;
        Bytes alpha;
        Bytes expected;
    } cases[] = {
        {"1-bit, 9 pixels", 1, {255, 255, 255, 255, 255, 255, 255, 255, 200}, {0xFF, 0x01}},
        {"1-bit, 4 pixels", 1, {255, 0, 128, 127}, {0x05}},
        {"1-bit, 1 transparent pixel", 1, {0}, {0x00}},
        {"4-bit, 3 pixels", 4, {34, 51, 255}, {0x32, 0x0F}},
        {"4-bit, 1 pixel", 4, {136}, {0x08}},
        {"8-bit, 1 pixel", 8, {7}, {7}},
    };
    for (const auto& c : cases) {
        // The buffer starts as 0xEE and not as zeros, so unused bits come out 0 only if the packer
        // writes them. The one extra byte shows whether it runs past the end of the plane.
        Bytes out(c.expected.size() + 1, 0xEE);
        PackAlpha(c.alpha.data(), 1, c.alpha.size(), c.depth, out.data(), AlphaTail::Kept);
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), c.expected) << c.name;
        EXPECT_EQ(out.back(), 0xEE) << c.name << ": a byte past the plane was written";
    }
}

// Every level, 1 x 1 included, decodes to the colours of the BLP2 mapping and the source's
// alpha at the depth.
TEST(Blp1Save, PaletteLevelsReadBackExactly) {
    LevelImage level0 = RandomLevel(8, 4, 8);
    // Red cycles through 0, 90 and 180 and blue through 0 and 200, which makes six colours in all;
    // pixel 4, for instance, is (90, 40, 0). Alpha keeps the values from RandomLevel, so the
    // depths have something to reduce.
    for (size_t i = 0; i < level0.pixels.size(); i += 4) {
        level0.pixels[i] = uint8_t(i / 4 % 3 * 90); // few colours: the palette holds them all
        level0.pixels[i + 1] = 40;
        level0.pixels[i + 2] = uint8_t(i / 4 % 2 * 200);
    }
    const std::vector<LevelImage> chain = BuildMipChain(level0);
    for (const uint8_t depth : {0, 1, 4, 8}) {
        const Bytes file = EncodeImage(level0, Blp1(Compression::Indexed, depth)).bytes;
        const Palette palette = ParsePalette(file.data() + kBlp1PaletteAt);
        const Blp1Header header = ParseBlp1Header(file.data());
        for (size_t k = 0; k < chain.size(); ++k) {
            const Bytes decoded = DecodedLevel(file, k);
            const int planes = depth == 0 ? 3 : 4;
            const Bytes& source = chain[k].pixels;
            Bytes expected;
            for (size_t i = 0; i < source.size() / 4; ++i) {
                // The expected colour is looked up through the index stored in the file, so the
                // colour loss of the smaller levels does not matter here. What is checked is that
                // the reader finds the right index and the right palette entry.
                const PaletteEntry& entry = palette[file[header.mipOffsets[k] + i]];
                expected.insert(expected.end(), {entry.red, entry.green, entry.blue});
                const uint8_t a = source[4 * i + 3];
                // The alpha is what remains after packing and expanding. At depth 4 the integer
                // division drops the remainder: 200 / 17 is 11, which reads back as 187. At depth
                // 0 nothing is appended, which leaves three bytes per pixel.
                if (depth == 1) expected.push_back(a >= 128 ? 255 : 0);
                if (depth == 4) expected.push_back(a / 17 * 17);
                if (depth == 8) expected.push_back(a);
            }
            EXPECT_EQ(decoded, expected) << "depth " << int(depth) << " level " << k;
            // Level 0's few colours are the palette's; mips average them into others.
            for (size_t i = 0; k == 0 && i < source.size() / 4; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(decoded[i * planes + ch], source[4 * i + ch])
                        << "depth " << int(depth) << " level " << k << " pixel " << i;
        }
    }
}

// Each level's stream, read strictly: a baseline frame of the level's sides and four components
// with ids 1 to 4 at 1 x 1 on table 0, one interleaved scan over all four, no Adobe marker,
// tables all in the shared header, EOI at the end; the shared header within 624 bytes and split
// from each level where the engine's own files split it.
TEST(Blp1Save, JpegLevelsAreBaselineFourComponentStreams) {
    // 0 and 8 are the alpha depths the writer takes for JPEG; the refusal test below covers 1 and
    // 4.
    for (const uint8_t depth : {0, 8}) {
        const Bytes file = EncodeImage(Smooth(64, 16, 1), Blp1(Compression::Jpeg, depth)).bytes;
        const Blp1Header header = ParseBlp1Header(file.data());
        const uint32_t shared = SharedLength(file);
        EXPECT_LE(shared, kBlp1MaxJpegHeader);
        for (size_t k = 0; k < MipLevelCount(64, 16); ++k) {
            const std::string at = "alpha " + std::to_string(depth) + " level " + std::to_string(k);
            const Bytes stream = LevelStream(file, header, k);
            const blptest::JpegStructure jpeg = blptest::ParseJpeg(stream.data(), stream.size());
            // These checks on the error and the counts have to stop the test, because the lines
            // after them index into the lists.
            ASSERT_EQ(jpeg.error, "") << at;
            EXPECT_EQ(jpeg.frameMarker, 0xC0) << at;
            EXPECT_EQ(jpeg.precision, 8) << at;
            EXPECT_EQ(jpeg.width, MipSide(64, k)) << at;
            EXPECT_EQ(jpeg.height, MipSide(16, k)) << at;
            ASSERT_EQ(jpeg.components.size(), 4u) << at;
            for (int i = 0; i < 4; ++i) {
                const blptest::JpegFrameComponent& c = jpeg.components[size_t(i)];
                EXPECT_EQ(c.id, i + 1) << at;
                EXPECT_EQ(c.h, 1) << at;
                EXPECT_EQ(c.v, 1) << at;
                EXPECT_EQ(c.tq, 0) << at;
            }
            ASSERT_EQ(jpeg.scans.size(), 1u) << at;
            ASSERT_EQ(jpeg.scans[0].size(), 4u) << at;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(jpeg.scans[0][size_t(i)].id, i + 1) << at;
                EXPECT_EQ(jpeg.scans[0][size_t(i)].td, 0) << at;
                EXPECT_EQ(jpeg.scans[0][size_t(i)].ta, 0) << at;
            }
            // One scan over coefficients 0 to 63 with no successive approximation: these are the
            // only values a baseline scan may have.
            EXPECT_EQ(jpeg.ss, 0) << at;
            EXPECT_EQ(jpeg.se, 63) << at;
            EXPECT_EQ(jpeg.ah, 0) << at;
            EXPECT_EQ(jpeg.al, 0) << at;
            // SOI and tables, then the level's frame, scan and EOI: no APPn (Adobe, JFIF).
            const Bytes markers(jpeg.markers.begin(), jpeg.markers.end());
            EXPECT_EQ(markers.front(), 0xD8) << at;
            const size_t frame =
                size_t(std::find(markers.begin(), markers.end(), 0xC0) - markers.begin());
            // 0xDB defines quantisation tables and 0xC4 Huffman tables. Nothing else may stand
            // between the start of the image and the frame header.
            for (size_t i = 1; i < frame; ++i)
                EXPECT_TRUE(markers[i] == 0xDB || markers[i] == 0xC4)
                    << at << ": marker " << int(markers[i]) << " before the frame header";
            // The inner parentheses are needed: the preprocessor does not treat braces as
            // grouping, so the commas would otherwise split the macro's arguments. The list also
            // shows that no table is repeated in a level's own part.
            EXPECT_EQ(Bytes(markers.begin() + long(frame), markers.end()),
                      (Bytes{0xC0, 0xDA, 0xD9}))
                << at;
            // As in the engine's own files, the shared header ends with the SOF0 marker and each
            // level's bytes start with the frame header's length, 8 + 3 x 4 components.
            EXPECT_EQ(file[kBlp1JpegHeaderAt + shared - 2], 0xFF) << at;
            EXPECT_EQ(file[kBlp1JpegHeaderAt + shared - 1], 0xC0) << at;
            // JPEG lengths are big-endian, so the length 20 is stored as the bytes 0 and 20.
            EXPECT_EQ(file[header.mipOffsets[k]], 0x00) << at;
            EXPECT_EQ(file[header.mipOffsets[k] + 1], 20) << at;
        }
    }
}

// libjpeg's tables for a quality, from a compressor of its own: the standard Huffman tables
// (the same for any image), the scaled standard quantisation tables.
struct ReferenceTables {
    std::vector<blptest::JpegHuffmanTable> huffman;
    std::array<uint16_t, 64> luminance{}; // row by row
};

// Only the parameters are set up and no compression is started, so no destination is needed. The
// order matters: jpeg_set_defaults looks at the input colour space, and it also sets a quality of
// its own, which jpeg_set_quality then replaces.
ReferenceTables LibjpegTables(int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    info.in_color_space = JCS_CMYK;
    info.input_components = 4;
    jpeg_set_defaults(&info);
    // TRUE holds the entries to 255, the most an 8-bit table can store. At quality 1 the standard
    // first step of 16 is scaled by 50 to 800 and is cut to 255.
    jpeg_set_quality(&info, quality, TRUE);
    ReferenceTables tables;
    for (int id = 0; id < 2; ++id) {
        for (int tableClass = 0; tableClass < 2; ++tableClass) {
            const JHUFF_TBL* table =
                tableClass == 0 ? info.dc_huff_tbl_ptrs[id] : info.ac_huff_tbl_ptrs[id];
            blptest::JpegHuffmanTable t;
            t.tableClass = tableClass;
            t.id = id;
            size_t total = 0;
            // bits[0] is unused in libjpeg; bits[1] to bits[16] count the codes of each length.
            // Their sum is the number of values in use in huffval, whose array is larger than
            // that.
            for (int b = 0; b < 16; ++b)
                total += t.counts[size_t(b)] = table->bits[b + 1];
            t.values.assign(table->huffval, table->huffval + total);
            tables.huffman.push_back(t);
        }
    }
    // libjpeg keeps quantval in natural order although the stream stores zigzag order, so the
    // parsed entries compared with it have to be in natural order too.
    for (int i = 0; i < 64; ++i)
        tables.luminance[size_t(i)] = info.quant_tbl_ptrs[0]->quantval[i];
    // This frees the tables that the pointers led to; everything returned has been copied before.
    jpeg_destroy_compress(&info);
    return tables;
}

TEST(Blp1Save, JpegTablesAreTheStandardOnesWhateverTheImage) {
    // The two files share only the quality: picture, sides and alpha depth all differ. Their
    // shared headers must still be equal byte for byte, which would fail if the Huffman tables
    // were fitted to the image.
    for (const int quality : {1, 20, 40, 80, 100}) {
        const std::string name = "quality " + std::to_string(quality);
        const Bytes a =
            EncodeImage(Smooth(32, 32, 2), Blp1(Compression::Jpeg, 8, uint8_t(quality))).bytes;
        const Bytes b =
            EncodeImage(RandomLevel(8, 64, 3), Blp1(Compression::Jpeg, 0, uint8_t(quality))).bytes;
        const Bytes sharedA(a.begin() + kBlp1JpegHeaderAt,
                            a.begin() + kBlp1JpegHeaderAt + SharedLength(a));
        EXPECT_EQ(sharedA, Bytes(b.begin() + kBlp1JpegHeaderAt,
                                 b.begin() + kBlp1JpegHeaderAt + SharedLength(b)))
            << name;
        EXPECT_LE(sharedA.size(), kBlp1MaxJpegHeader) << name;

        const Bytes stream = LevelStream(a, ParseBlp1Header(a.data()), 0);
        const blptest::JpegStructure jpeg = blptest::ParseJpeg(stream.data(), stream.size());
        ASSERT_EQ(jpeg.error, "") << name;
        const ReferenceTables reference = LibjpegTables(quality);
        for (const blptest::JpegHuffmanTable& table : jpeg.huffmanTables) {
            // A table passes only if its class, id, code counts and values all match the same
            // reference table, so a standard table stored under the wrong id is caught.
            bool standard = false;
            for (const blptest::JpegHuffmanTable& r : reference.huffman)
                standard |= r.tableClass == table.tableClass && r.id == table.id &&
                            r.counts == table.counts && r.values == table.values;
            EXPECT_TRUE(standard) << name << ": Huffman table " << table.tableClass << "/"
                                  << table.id << " is not libjpeg's standard one";
        }
        ASSERT_FALSE(jpeg.quantTables.empty()) << name;
        const blptest::JpegQuantTable& table0 = jpeg.quantTables[0];
        EXPECT_EQ(table0.id, 0) << name;
        EXPECT_EQ(table0.precision, 0) << name << ": baseline tables have 8-bit entries";
        // The AC steps are the quality's; the DC step may be lowered (see the next test).
        EXPECT_LE(table0.entries[0], reference.luminance[0]) << name;
        // Entry 0 is left out because it is only bounded from above; the other 63 steps must be
        // exactly those of the quality.
        EXPECT_EQ(std::vector<uint16_t>(table0.entries.begin() + 1, table0.entries.end()),
                  std::vector<uint16_t>(reference.luminance.begin() + 1, reference.luminance.end()))
            << name;
    }
}

// Opaque stays opaque at every quality: without alpha the fourth component is 255 everywhere,
// and an alpha plane of 255 comes back 255, in every level (libjpeg's own decoding of the
// stream, samples unconverted).
TEST(Blp1Save, OpaqueDecodesAs255AtEveryQuality) {
    LevelImage opaque = Smooth(16, 8, 4);
    for (size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    // Its alpha runs from 30 to below 230, and at depth 0 none of that may reach the file: the
    // fourth component has to be 255 all the same.
    const LevelImage transparent = Smooth(16, 8, 4);
    // Every quality is tried because the result depends on how 255 falls on the DC step. A flat
    // block of 255 has the DC value 8 x (255 - 128) = 1016. At quality 8 the standard step is 100,
    // which rounds this to 1000 and would give back 128 + 125 = 253.
    for (int quality = 1; quality <= 100; ++quality) {
        // as_const gives both pairs the same type, with a pointer to const, which the list in
        // braces needs.
        for (const auto& [level0, depth] :
             {std::pair{&transparent, uint8_t(0)}, std::pair{&std::as_const(opaque), uint8_t(8)}}) {
            const Bytes file =
                EncodeImage(*level0, Blp1(Compression::Jpeg, depth, uint8_t(quality))).bytes;
            const Blp1Header header = ParseBlp1Header(file.data());
            for (size_t k = 0; k < MipLevelCount(16, 8); ++k) {
                // Four components are asked for even at depth 0. Our own reader returns three
                // planes there and would hide the one under test.
                const Bytes rgba = blptest::DecodeWholeJpeg(LevelStream(file, header, k), 4);
                for (size_t i = 3; i < rgba.size(); i += 4)
                    ASSERT_EQ(rgba[i], 255) << "quality " << quality << ", alphaBits " << int(depth)
                                            << ", level " << k << ", pixel " << i / 4;
            }
        }
    }
}

// Every level decodes through our reader to its mip level, close at quality 90.
TEST(Blp1Save, JpegLevelsReadBackCloseToTheChain) {
    const LevelImage level0 = Smooth(128, 64, 6);
    const std::vector<LevelImage> chain = BuildMipChain(level0);
    for (const uint8_t depth : {0, 8}) {
        const Bytes file = EncodeImage(level0, Blp1(Compression::Jpeg, depth, 90)).bytes;
        // With alphaBits 0 the reader returns no alpha, so the expected bytes leave it out as
        // well.
        const int planes = depth == 8 ? 4 : 3;
        for (size_t k = 0; k < chain.size(); ++k) {
            const Bytes decoded = DecodedLevel(file, k);
            Bytes expected;
            for (size_t i = 0; i < chain[k].pixels.size(); i += 4)
                for (int ch = 0; ch < planes; ++ch)
                    expected.push_back(chain[k].pixels[i + size_t(ch)]);
            // Psnr indexes both arrays by the length of the first, so a difference in length has
            // to stop the test here. The limit of 35 dB below allows a root mean square error of
            // about 4.5 steps per channel.
            ASSERT_EQ(decoded.size(), expected.size()) << "level " << k;
            for (int ch = 0; ch < planes; ++ch)
                EXPECT_GT(Psnr(decoded, expected, planes, ch), 35)
                    << "alpha " << int(depth) << " level " << k << " channel " << ch;
        }
    }
}

// Each refusal must leave no bytes and must give a reason. The table separates choices that no
// image could make valid from those that fail only because of the sides.
TEST(Blp1Save, RefusesWhatItCannotWrite) {
    SaveRequest quality0 = Blp1(Compression::Jpeg, 8);
    quality0.jpegQuality = 0;
    SaveRequest quality101 = Blp1(Compression::Jpeg, 8);
    quality101.jpegQuality = 101;
    const struct {
        const char* name;
        SaveRequest request;
        uint32_t width, height;
        Status status;
    } cases[] = {
        {"JPEG, 1-bit alpha", Blp1(Compression::Jpeg, 1), 4, 4, Status::BadChoice},
        {"JPEG, 4-bit alpha", Blp1(Compression::Jpeg, 4), 4, 4, Status::BadChoice},
        {"DXT", Blp1(Compression::Dxt, 1), 4, 4, Status::BadChoice},
        {"DXT5", Blp1(Compression::Dxt5, 8), 4, 4, Status::BadChoice},
        {"uncompressed", Blp1(Compression::Uncompressed, 8), 4, 4, Status::BadChoice},
        {"JPEG quality 0", quality0, 4, 4, Status::BadChoice},
        {"JPEG quality 101", quality101, 4, 4, Status::BadChoice},
        {"palette alpha 2", Blp1(Compression::Indexed, 2), 4, 4, Status::BadChoice},
        {"JPEG in BLP2", RequestFor(Version::Blp2, Compression::Jpeg, 8), 4, 4, Status::BadChoice},
        {"JPEG 65536 wide", Blp1(Compression::Jpeg, 8), 65536, 1, Status::FileTooLarge},
        {"palette 65536 high", Blp1(Compression::Indexed, 0), 1, 65536, Status::FileTooLarge},
        {"palette 6 x 4", Blp1(Compression::Indexed, 0), 6, 4, Status::NotPowerOfTwo},
    };
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(RandomLevel(c.width, c.height, 1), c.request);
        EXPECT_EQ(image.status, c.status) << c.name;
        EXPECT_TRUE(image.bytes.empty()) << c.name;
        EXPECT_FALSE(image.reason.empty()) << c.name;
        // WhyNotWritable sees the request but not the image, so it can only be held to explain bad
        // choices. A palette save of 6 x 4 is a valid request that fails on its sides.
        if (c.status == Status::BadChoice) {
            EXPECT_STRNE(WhyNotWritable(c.request), "") << c.name;
        }
    }
    // 32768 is the next power of two below the refused 65536 and takes 16 levels instead of 17, so
    // the limit is checked from both sides.
    EXPECT_EQ(EncodeImage(RandomLevel(32768, 1, 1), Blp1(Compression::Jpeg, 8)).status, Status::Ok);
}

// Levels given whole are compressed as given, not halved from level 0.
TEST(Blp1Save, WritesTheLevelsGiven) {
    std::vector<LevelImage> chain = BuildMipChain(Smooth(16, 16, 7));
    // The four smaller levels get a flat red of 20, 40, 60 and 80. Smooth's own red averages about
    // 120, so levels halved from level 0 would miss these values clearly. Level 0 stays as it was
    // and is not compared.
    for (size_t k = 1; k < chain.size(); ++k)
        for (size_t i = 0; i < chain[k].pixels.size(); i += 4)
            chain[k].pixels[i] = uint8_t(20 * k); // red marks the level
    const Bytes file = EncodeLevels(chain, Blp1(Compression::Jpeg, 8, 95)).bytes;
    // A refused save has no bytes, and DecodedLevel would then parse a header that isn't there.
    ASSERT_FALSE(file.empty());
    for (size_t k = 1; k < chain.size(); ++k) {
        const Bytes decoded = DecodedLevel(file, k);
        // Depth 8 decodes to four bytes per pixel, so this visits each red value. The tolerance of
        // 4 leaves room for JPEG loss but is far less than the 20 between neighbouring levels.
        for (size_t i = 0; i < decoded.size(); i += 4)
            EXPECT_NEAR(decoded[i], 20 * k, 4) << "level " << k;
    }
    // The halved chain, given, is the file EncodeImage writes.
    const LevelImage level0 = RandomLevel(16, 4, 8);
    // BuildMipChain is called without options and the requests keep their default ones, so both
    // ways start from the same levels. One request of each kind covers the JPEG and the palette
    // writer.
    for (const SaveRequest& request : {Blp1(Compression::Jpeg, 0), Blp1(Compression::Indexed, 1)})
        EXPECT_EQ(EncodeLevels(BuildMipChain(level0), request).bytes,
                  EncodeImage(level0, request).bytes);
}

} // namespace
} // namespace blp
