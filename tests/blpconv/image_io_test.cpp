// PNG and TGA reading and writing, and the all-or-nothing file write.
#include "blpconv_test_support.h"
#include "file_io.h"
#include "image_io.h"
#include "png_io.h"
#include "tga_io.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using blp::LevelImage;
using namespace blpconvtest;

// One case of the colour type table: the header values, the row exactly as packed in the file, and
// the pixels a reader must produce. The table fills the fields by position, so their order here
// matters.
struct RawPng {
    int colorType;
    int bitDepth;
    // Its length follows from the layout: one byte for four 1-bit grey pixels, 32 bytes for four
    // 16-bit RGBA pixels.
    std::vector<uint8_t> row; // one row of 4 pixels, as the file stores it
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette image
    png_color_16 transparent{};        // tRNS of a grey or RGB image
    // A separate flag is needed because an all-zero `transparent` is itself a valid key, meaning
    // black.
    bool hasTransparent = false;
    std::vector<uint8_t> expected; // the 4 pixels as RGBA
};

// Write callback for libpng, which delivers a file in many small pieces. The io pointer is the
// vector registered with png_set_write_fn, so each piece is added at its end.
void AppendToVector(png_structp png, png_bytep data, size_t count) {
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + count);
}

// A 4 x 2 PNG of the given layout whose two rows are both `raw.row`.
std::vector<uint8_t> WriteRawPng(const RawPng& raw) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports an error by jumping back here, where the
    // structures are freed. The empty result then fails to decode in the calling test.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused the test image";
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    // The header comes first because the later calls depend on it, and for palette images PLTE
    // must be set before tRNS, whose entries refer to it.
    png_set_IHDR(png, info, 4, 2, raw.bitDepth, raw.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty()) png_set_PLTE(png, info, raw.palette.data(), int(raw.palette.size()));
    if (!raw.paletteAlpha.empty())
        png_set_tRNS(png, info, raw.paletteAlpha.data(), int(raw.paletteAlpha.size()), nullptr);
    // Grey and RGB images name a single transparent colour instead of a list of alphas, hence the
    // null array and the count of 0.
    if (raw.hasTransparent) png_set_tRNS(png, info, nullptr, 0, &raw.transparent);
    // Writes the chunks that precede the pixels, so palette and transparency have to be set by
    // now.
    png_write_info(png, info);
    // No packing or swapping is requested from libpng, so the row must already have the file's bit
    // order and big-endian samples.
    for (int y = 0; y < 2; ++y)
        png_write_row(png, raw.row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Lets a table entry build a transparent colour in one expression. Grey images use `gray`, RGB
// images the other three; the palette index stays zero.
png_color_16 Key(uint16_t gray, uint16_t red, uint16_t green, uint16_t blue) {
    png_color_16 key{};
    key.gray = gray;
    key.red = red;
    key.green = green;
    key.blue = blue;
    return key;
}

// Decodes `file` from memory and as a stream (as files are read); both must agree, pixels and
// outcome. Returns the outcome.
bool DecodeBothWays(const std::vector<uint8_t>& file, LevelImage& image, std::string& error) {
    // The result from memory is the one handed back in `image` and `error`; the streamed result is
    // kept apart and serves as the comparison.
    const bool ok = blpconv::DecodePng(file.data(), file.size(), image, error);
    std::istringstream stream(std::string(file.begin(), file.end()));
    LevelImage streamed;
    std::string streamError;
    // The outcome is compared before the pixels, so a file that one path accepts and the other
    // refuses is reported even when there are no pixels to compare.
    EXPECT_EQ(blpconv::DecodePngStream(stream, streamed, streamError), ok) << streamError;
    if (ok) {
        EXPECT_EQ(streamed.pixels, image.pixels);
    } else {
        // A refusal by the stream must give a cause too. The cause from memory is left for the
        // caller to check.
        EXPECT_FALSE(streamError.empty());
    }
    return ok;
}

TEST(BlpconvPngRead, EveryColourTypeAndDepthBecomesEightBitRgba) {
    const std::vector<png_color> palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}};
    // Small depths are stretched to the full range: 2-bit samples are multiplied by 85 and 4-bit
    // ones by 17, so 0x71 gives 119 and 17. The first pixel sits in the high bits, and the low
    // four bits of the 1-bit row are padding. A pixel equal to the transparent colour gets alpha 0
    // but keeps its colour, as with grey 100. 16-bit samples are divided by 257 and rounded:
    // 0x1234 gives 18, 0x0080 gives 0. A tRNS list shorter than the palette leaves the remaining
    // entries at 255.
    const RawPng cases[] = {
        {PNG_COLOR_TYPE_GRAY,
         1,
         {0b1011'0000},
         {},
         {},
         {},
         false,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {PNG_COLOR_TYPE_GRAY,
         2,
         {0b00'01'10'11},
         {},
         {},
         {},
         false,
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {PNG_COLOR_TYPE_GRAY,
         4,
         {0x0F, 0x71},
         {},
         {},
         {},
         false,
         {0, 0, 0, 255, 255, 255, 255, 255, 119, 119, 119, 255, 17, 17, 17, 255}},
        {PNG_COLOR_TYPE_GRAY,
         8,
         {0, 100, 200, 255},
         {},
         {},
         Key(100, 0, 0, 0),
         true,
         {0, 0, 0, 255, 100, 100, 100, 0, 200, 200, 200, 255, 255, 255, 255, 255}},
        // 16-bit samples are scaled with rounding: 32768 -> 128, 0x8000 - 129 -> 127.
        {PNG_COLOR_TYPE_GRAY,
         16,
         {0x00, 0x00, 0x80, 0x00, 0x7F, 0x7F, 0xFF, 0xFF},
         {},
         {},
         {},
         false,
         {0, 0, 0, 255, 128, 128, 128, 255, 127, 127, 127, 255, 255, 255, 255, 255}},
        {PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {5, 0, 6, 128, 7, 255, 8, 1},
         {},
         {},
         {},
         false,
         {5, 5, 5, 0, 6, 6, 6, 128, 7, 7, 7, 255, 8, 8, 8, 1}},
        {PNG_COLOR_TYPE_GRAY_ALPHA,
         16,
         {0x12, 0x34, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0x80},
         {},
         {},
         {},
         false,
         {18, 18, 18, 0, 255, 255, 255, 128, 0, 0, 0, 255, 1, 1, 1, 0}},
        {PNG_COLOR_TYPE_RGB,
         8,
         {1, 2, 3, 4, 5, 6, 0, 0, 0, 250, 251, 252},
         {},
         {},
         Key(0, 4, 5, 6),
         true,
         {1, 2, 3, 255, 4, 5, 6, 0, 0, 0, 0, 255, 250, 251, 252, 255}},
        {PNG_COLOR_TYPE_RGB,
         16,
         {0xFF, 0xFF, 0, 0, 0x80, 0, 1,    0,    2,    0,    3,    0,
          0,    0,    0, 0, 0,    0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
         {},
         {},
         {},
         false,
         {255, 0, 128, 255, 1, 2, 3, 255, 0, 0, 0, 255, 127, 127, 127, 255}},
        {PNG_COLOR_TYPE_RGB_ALPHA,
         8,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0},
         {},
         {},
         {},
         false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0}},
        {PNG_COLOR_TYPE_RGB_ALPHA,
         16,
         {0xFF, 0xFF, 0, 0, 0x80, 0, 0x40, 0, 1,    0,    2,    0,    3,    0,    4,    0,
          0,    0,    0, 0, 0,    0, 0,    0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {},
         {},
         {},
         false,
         {255, 0, 128, 64, 1, 2, 3, 4, 0, 0, 0, 0, 255, 255, 255, 255}},
        {PNG_COLOR_TYPE_PALETTE,
         8,
         {0, 1, 2, 3},
         palette,
         {0, 128},
         {},
         false,
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 1, 2, 3, 255}},
        {PNG_COLOR_TYPE_PALETTE,
         2,
         {0b11'10'01'00},
         palette,
         {},
         {},
         false,
         {1, 2, 3, 255, 70, 80, 90, 255, 40, 50, 60, 255, 10, 20, 30, 255}},
    };
    for (const RawPng& raw : cases) {
        // Names the layout in any failure message, since all cases run through the same checks.
        SCOPED_TRACE("colour type " + std::to_string(raw.colorType) + ", depth " +
                     std::to_string(raw.bitDepth));
        const std::vector<uint8_t> file = WriteRawPng(raw);
        LevelImage image;
        std::string error;
        ASSERT_TRUE(DecodeBothWays(file, image, error)) << error;
        EXPECT_EQ(image.width, 4u);
        EXPECT_EQ(image.height, 2u);
        // Four planes are expected even from grey or RGB files without transparency.
        EXPECT_EQ(image.planes, 4);
        // Both rows of the file are the same, so the whole image is the expected row twice.
        std::vector<uint8_t> both = raw.expected;
        both.insert(both.end(), raw.expected.begin(), raw.expected.end());
        EXPECT_EQ(image.pixels, both);
    }
}

TEST(BlpconvPngRead, InterlacedImagesArriveWhole) {
    // Adam7 spreads the pixels over seven passes, and at 16 x 8 each pass holds some. A reader
    // that stopped early or kept just one pass would lose pixels.
    const LevelImage source = TestPattern(16, 8);
    std::vector<uint8_t> file;
    std::vector<png_bytep> rows;
    // libpng takes one pointer per row. These point straight into `source`, which must outlive the
    // write; the cast is there because png_set_rows wants non-const rows.
    for (uint32_t y = 0; y < source.height; ++y)
        rows.push_back(const_cast<uint8_t*>(source.pixels.data()) + y * source.width * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        FAIL() << "libpng refused the test image";
    }
    png_set_write_fn(png, &file, AppendToVector, nullptr);
    png_set_IHDR(png, info, source.width, source.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The rows must be attached first, because png_write_png writes the header, all the passes and
    // the end in a single call.
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);

    LevelImage image;
    std::string error;
    ASSERT_TRUE(DecodeBothWays(file, image, error)) << error;
    EXPECT_EQ(image.pixels, source.pixels);
}

TEST(BlpconvPngRoundTrip, WritesRgbOrRgbaByPlanesAndReadsBack) {
    for (const int planes : {3, 4}) {
        LevelImage source = TestPattern(8, 4); // not square: rows must come out bottom-up
        // Copied while the source still has four planes. For the RGB case the alpha is then set to
        // 255, which is what reading a file without alpha must give.
        LevelImage expected = source;
        if (planes == 3) {
            for (size_t i = 3; i < expected.pixels.size(); i += 4)
                expected.pixels[i] = 255;
            source = DropAlpha(source);
        }
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(blpconv::EncodePng(source, file, error)) << error;
        // Byte 25 is the colour type in IHDR: 8 bytes of signature, 4 of length, 4 of chunk name,
        // 4 each of width and height, then 1 of bit depth come before it.
        EXPECT_EQ(file[25], planes == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        LevelImage back;
        ASSERT_TRUE(blpconv::DecodePng(file.data(), file.size(), back, error)) << error;
        EXPECT_EQ(back.pixels, expected.pixels);
    }
}

TEST(BlpconvPngRead, DamagedFilesAreRefusedWithACause) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(blpconv::EncodePng(TestPattern(16, 16), good, error));
    // An empty input and one with another format's signature must both fail before any chunk is
    // read.
    std::vector<std::vector<uint8_t>> bad = {{}, {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}};
    // The cuts fall at different stages: after the signature, inside IHDR, in the head of the
    // chunk after it (IHDR ends at byte 33), half way, and one byte before the end. The last one
    // lacks just part of the closing chunk's checksum and must still be refused.
    for (const size_t cut : {size_t(8), size_t(20), size_t(40), good.size() / 2, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x55; // breaks the IDAT checksum
    bad.push_back(flipped);
    for (const std::vector<uint8_t>& bytes : bad) {
        LevelImage image;
        // Without this, a message left by the previous case would satisfy the check for a cause
        // below.
        error.clear();
        EXPECT_FALSE(DecodeBothWays(bytes, image, error)) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

// The same job for stb_image_write, whose callback passes the context pointer first and the size
// as an int.
void AppendToBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<uint8_t>*>(context);
    out.insert(out.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// stb_image_write's plain TGA, the writer blpconv used before its own: files must not change.
std::vector<uint8_t> StbTga(const LevelImage& image) {
    // A global switch of stb_image_write, on by default. It must be off here, or the output would
    // be run-length encoded and could not match the plain files.
    stbi_write_tga_with_rle = 0;
    std::vector<uint8_t> out;
    stbi_write_tga_to_func(AppendToBytes, &out, int(image.width), int(image.height), image.planes,
                           image.pixels.data());
    return out;
}

TEST(BlpconvTga, WritesUncompressedAndReadsBack) {
    for (const int planes : {3, 4}) {
        LevelImage source = TestPattern(8, 4); // not square: rows must come out bottom-up
        if (planes == 3) source = DropAlpha(source);
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(blpconv::EncodeTga(source, file, error)) << error;
        EXPECT_EQ(file[2], 2);           // uncompressed true-colour
        EXPECT_EQ(file[16], planes * 8); // 24 or 32 bits per pixel
        // An 18-byte header followed by the pixels and nothing else: no ID field and no footer.
        EXPECT_EQ(file.size(), 18 + source.pixels.size());
        EXPECT_EQ(file, StbTga(source));

        LevelImage back;
        ASSERT_TRUE(blpconv::DecodeTga(file.data(), file.size(), back, error)) << error;
        // Checked with ASSERT because the loop below indexes up to this size.
        ASSERT_EQ(back.pixels.size(), size_t(8 * 4 * 4));
        for (size_t i = 0; i < 8 * 4; ++i) {
            for (int c = 0; c < 4; ++c) {
                // The two images have different strides: with 3 planes, the green of pixel 2 is at
                // 2 * 3 + 1 = 7 in the source and at 2 * 4 + 1 = 9 in the result. The alpha a
                // 24-bit file lacks must read as 255.
                const int expected =
                    c < planes ? source.pixels[i * size_t(planes) + size_t(c)] : 255;
                ASSERT_EQ(back.pixels[i * 4 + size_t(c)], expected) << "pixel " << i;
            }
        }

        // Cut anywhere inside the pixels, the file is refused instead of read as zeros.
        for (const size_t cut : {size_t(10), size_t(18), size_t(40), 17 + source.pixels.size()}) {
            LevelImage partial;
            EXPECT_FALSE(blpconv::DecodeTga(file.data(), cut, partial, error)) << cut;
            EXPECT_NE(error.find("TGA"), std::string::npos);
        }
    }
}

// Plain true-colour TGA is read without stb_image, which reads every other kind: both must give
// the same pixels for either depth and row order, with an ID field before the pixels.
TEST(BlpconvTga, PlainFilesReadAsStbReadsThem) {
    for (const int planes : {3, 4}) {
        for (const bool topFirst : {false, true}) {
            LevelImage source = TestPattern(7, 5);
            if (planes == 3) source = DropAlpha(source);
            std::vector<uint8_t> file;
            std::string error;
            ASSERT_TRUE(blpconv::EncodeTga(source, file, error)) << error;
            const std::string id = "id";
            // Byte 0 of the header holds the length of the ID field, which sits between the
            // 18-byte header and the pixels. Both steps are needed: a reader that ignored the
            // length would take the two letters for colour and shift every pixel.
            file[0] = uint8_t(id.size());
            file.insert(file.begin() + 18, id.begin(), id.end());
            // This bit of the descriptor byte says the first row stored is the top one. The pixel
            // bytes stay as they are, so the same data now describes the image upside down.
            if (topFirst) file[17] |= 0x20;

            int width = 0, height = 0, channels = 0;
            // Asking for 4 channels makes stb add alpha 255 to 24-bit files, which matches the
            // RGBA that DecodeTga returns.
            stbi_uc* stb =
                stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
            ASSERT_NE(stb, nullptr);
            // Copied and released at once, so a failing ASSERT further down cannot leak stb's
            // buffer.
            const std::vector<uint8_t> expected(stb, stb + size_t(width) * size_t(height) * 4);
            stbi_image_free(stb);
            LevelImage read;
            ASSERT_TRUE(blpconv::DecodeTga(file.data(), file.size(), read, error)) << error;
            EXPECT_EQ(read.width, 7u);
            EXPECT_EQ(read.height, 5u);
            EXPECT_EQ(read.pixels, expected) << planes << " planes, top first " << topFirst;
        }
    }
}

// A saved TGA goes out in pieces of whole rows, converted as they are written: an image of
// more than one piece, the last one shorter, must still give stb's bytes exactly.
TEST(BlpconvTga, SavedFileIsWrittenInPiecesWithTheSameBytes) {
    ScratchDir dir;
    for (const int planes : {3, 4}) {
        // A row here takes 903 or 1204 bytes, and the pixels 270900 or 361200 bytes in total.
        LevelImage source = TestPattern(301, 300);
        if (planes == 3) source = DropAlpha(source);
        // Each plane count gets its own file, so the second comparison cannot read what the first
        // one wrote.
        const std::string path = dir / ("out-" + std::to_string(planes) + ".tga");
        std::string error;
        ASSERT_TRUE(blpconv::SaveImage(path, source, error)) << error;
        EXPECT_EQ(ReadBytes(path), StbTga(source)) << planes << " planes";
    }
}

TEST(BlpconvAtomicWrite, ReplacesWholeOrLeavesEverythingAsItWas) {
    ScratchDir dir;
    const std::string target = dir / "out.bin";
    std::string error;
    ASSERT_TRUE(blpconv::WriteFileAtomically(target, {1, 2, 3}, error)) << error;
    // The new content is shorter than the old, so a write over the existing bytes would leave the
    // 3 behind and show up in the next check.
    ASSERT_TRUE(blpconv::WriteFileAtomically(target, {4, 5}, error)) << error;
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.bin"}); // no temporary left

    // A target that cannot be replaced (a folder) keeps what it was; nothing is left over.
    fs::create_directory(dir / "folder");
    // Something inside the folder means it cannot simply be removed as an empty one to make room
    // for the file.
    fs::create_directory(dir / "folder/inside");
    EXPECT_FALSE(blpconv::WriteFileAtomically(dir / "folder", {7}, error));
    // The wording tells the two failures apart: here the data could be written but not put in
    // place, while the missing folder below stops the write at the start.
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // Also shows that the failed attempt removed its temporary file, and that the earlier target
    // is still there.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder", "out.bin"}));

    // A missing parent folder is an error and is not created on the way.
    EXPECT_FALSE(blpconv::WriteFileAtomically(dir / "missing/out.bin", {7}, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

} // namespace
