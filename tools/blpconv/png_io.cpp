/*
 * Converts between PNG data and blp::LevelImage through libpng. Both decoders check the signature
 * and then share DecodeWith, differing only in the callback that supplies bytes; EncodePng
 * collects its output in a vector. On an error, OnError stores the message in the caller's string
 * and jumps back to the setjmp in ReadRgba or WriteImage, which return false. Their callers then
 * free libpng's structures and put a prefix before the message.
 */
#include "png_io.h"

#include <png.h>

#include <cstring>
#include <new>

namespace blpconv {
namespace {

// One RGBA image must stay below 2 GiB, as for decoded BLP files.
constexpr uint64_t kMaxImageBytes = 0x7FFFFFFF;

// A cursor over the caller's bytes, which must outlive the decoding. position never exceeds size.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// libpng reports errors by longjmp; the message is kept in the string behind the error pointer.
void OnError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires its error handler not to return; the jump lands in the setjmp of the running
    // read or write.
    png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
    MemoryReader& reader = *static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Comparing with the bytes left, rather than adding count to position, cannot overflow.
    if (count > reader.size - reader.position) png_error(png, "the file ends early");
    std::memcpy(out, reader.data + reader.position, count);
    reader.position += count;
}

void ReadFromStream(png_structp png, png_bytep out, size_t count) {
    std::istream& in = *static_cast<std::istream*>(png_get_io_ptr(png));
    if (!in.read(reinterpret_cast<char*>(out), std::streamsize(count)))
        png_error(png, "the file ends early");
}

void WriteToMemory(png_structp png, png_bytep data, size_t count) {
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // A C++ exception must not unwind through libpng's C frames, so a failed allocation is
    // reported as a libpng error.
    try {
        out.insert(out.end(), data, data + count);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

// Given no flush function, libpng would fall back on one that treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Everything between setjmp and a possible longjmp touches only objects the caller owns, so
// no destructor is skipped when libpng bails out.
bool ReadRgba(png_structp png, png_infop info, void* source, png_rw_ptr read,
              blp::LevelImage& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, read);
    png_read_info(png, info);

    // Read before any transformation is requested, so the choices below depend on the format
    // stored in the file.
    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (hasTrns) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    // Alpha is filled in only if neither the colour type nor tRNS supplies it. A 1-bit grey image
    // without tRNS is expanded to 8 bits, given alpha 255 and has its grey copied to three
    // channels, which makes 4 bytes per pixel.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTrns)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // Gives 7 for an Adam7 image and 1 otherwise; it must be requested before png_read_update_info
    // fixes the row layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.planes = 4;
    const uint64_t rowBytes = uint64_t(out.width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");
    // Checked in 64 bits before anything is allocated: 23170 x 23170 needs 2147395600 bytes and
    // passes, 23171 x 23171 needs 2147580964 and is refused.
    if (rowBytes * out.height > kMaxImageBytes) png_error(png, "image too large");
    out.pixels.resize(size_t(rowBytes * out.height));
    // Each pass visits all rows of the same buffer and adds its pixels to those of earlier passes,
    // so the whole image has to stay in memory.
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < out.height; ++y)
            png_read_row(png, out.pixels.data() + y * rowBytes, nullptr);
    // Reads on to the end chunk, so a file cut off after its last pixel row still fails.
    png_read_end(png, nullptr);
    return true;
}

bool WriteImage(png_structp png, png_infop info, const blp::LevelImage& image,
                std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, image.width, image.height, 8,
                 image.planes == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding. planes must be 3 or 4, since anything but 4 is declared as
    // RGB above.
    const size_t rowBytes = size_t(image.width) * size_t(image.planes);
    for (uint32_t y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + y * rowBytes);
    png_write_end(png, nullptr);
    return true;
}

// `source` is handed to `read`, which libpng calls for the file's bytes from the first on.
bool DecodeWith(void* source, png_rw_ptr read, blp::LevelImage& out, std::string& error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers a failure of either creation call; the destroy function accepts a null png.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    bool ok = false;
    try {
        ok = ReadRgba(png, info, source, read, out);
    } catch (const std::bad_alloc&) {
        error = "image too large for memory";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) error = "bad PNG: " + error;
    return ok;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, blp::LevelImage& out, std::string& error) {
    // The size is tested first so that the signature check never reads beyond a shorter buffer.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    MemoryReader reader{data, size, 0};
    return DecodeWith(&reader, ReadFromMemory, out, error);
}

bool DecodePngStream(std::istream& in, blp::LevelImage& out, std::string& error) {
    png_byte signature[8];
    if (!in.read(reinterpret_cast<char*>(signature), sizeof signature) ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "not a PNG file";
        return false;
    }
    // libpng reads the signature again; a failed seek fails its first read.
    in.seekg(0);
    return DecodeWith(&in, ReadFromStream, out, error);
}

bool EncodePng(const blp::LevelImage& image, std::vector<uint8_t>& out, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Old content is dropped only once libpng is set up; after a failed encoding, out may hold
    // part of a file.
    out.clear();
    const bool ok = WriteImage(png, info, image, out);
    png_destroy_write_struct(&png, &info);
    if (!ok) error = "cannot encode PNG: " + error;
    return ok;
}

} // namespace blpconv
