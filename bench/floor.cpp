// The floors bench/run-compare holds whole commands to, as whole commands themselves.
//
//   floor decode FILE.blp OUT  read the file, decode level 0 bare (squish::DecompressImage
//                              for DXT, a byte copy for raw), write width x height x planes
//                              bytes of it in one write and sync them to the disk: what any
//                              decoder to a file that survives a crash must do
//   floor copy FILE.blp        read the file and copy level 0 into a fresh buffer: the memory
//                              floor of decoding a raw file
//   floor squish IMAGE.rgba dxt1|dxt3|dxt5 [OUT]
//                              the mip chain of the image, then squish::CompressImage over
//                              every level with the flags and metric the writer uses; with
//                              OUT, the blocks written there in one write and synced
//   floor jpeg IMAGE.png QUALITY [OUT]
//                              read the PNG as blpconv does, make its mip chain, and compress
//                              every level with libjpeg-turbo into memory as a whole baseline
//                              JPEG of four components stored raw at that quality; with OUT,
//                              every level's stream written there in one write and synced: the
//                              work of a BLP1 JPEG save without its sample order and layout
#include "BLP/Header.h"
#include "BLP/internal/Layout.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/Squish.h"
#include "BenchImages.h"
#include "image_io.h"

#include <squish.h>

#include <fcntl.h>
#include <unistd.h>

// libjpeg's header needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: floor decode FILE.blp OUT\n"
                         "       floor copy FILE.blp\n"
                         "       floor squish IMAGE.rgba dxt1|dxt3|dxt5 [OUT]\n"
                         "       floor jpeg IMAGE.png QUALITY [OUT]\n");
    return 2;
}

struct Level0 {
    blp::BLPHeader header;
    size_t pixels;
    std::vector<uint8_t> file;

    const uint8_t* Bytes() const { return file.data() + blp::kLevel0Offset; }
};

Level0 ReadLevel0(const std::string& path) {
    Level0 level;
    level.file = bench::ReadWholeFile(path);
    if (level.file.size() < blp::kLevel0Offset) throw std::runtime_error(path + ": too short");
    level.header = blp::ParseHeader(level.file.data());
    level.pixels = size_t(level.header.width) * size_t(level.header.height);
    if (level.file.size() < blp::kLevel0Offset + size_t(level.header.mipSizes[0]))
        throw std::runtime_error(path + ": level 0 is cut short");
    return level;
}

// One write, then fsync: as a writer that never leaves a half file behind must.
void WriteAndSync(const std::string& path, const uint8_t* bytes, size_t count) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    const bool written = write(fd, bytes, count) == ssize_t(count) && fsync(fd) == 0;
    if (close(fd) != 0 || !written) throw std::runtime_error("cannot write " + path);
}

void Decode(const std::string& path, const std::string& outPath) {
    const Level0 level = ReadLevel0(path);
    const blp::BLPHeader& h = level.header;
    std::vector<uint8_t> rgba(level.pixels * 4);
    if (h.encoding == 2) {
        squish::DecompressImage(
            rgba.data(), int(h.width), int(h.height), level.Bytes(),
            blp::internal::SquishFlags(blp::DxtFormatFor(h.alphaDepth, h.alphaType)));
    } else if (h.encoding == 3 && h.mipSizes[0] >= rgba.size()) {
        std::memcpy(rgba.data(), level.Bytes(), rgba.size());
    } else {
        throw std::runtime_error(path + ": only DXT and raw files have a bare decoder here");
    }
    const size_t planes = int8_t(h.alphaDepth) > 0 ? 4 : 3;
    WriteAndSync(outPath, rgba.data(), level.pixels * planes);
}

void Copy(const std::string& path) {
    const Level0 level = ReadLevel0(path);
    std::vector<uint8_t> copy(level.header.mipSizes[0]);
    std::memcpy(copy.data(), level.Bytes(), copy.size());
    // Keeps the compiler from dropping a copy that nothing reads.
    asm volatile("" : : "r"(copy.data()) : "memory");
}

void Squish(const std::string& path, const std::string& format, const std::string& outPath) {
    const blp::DxtFormat dxt = format == "dxt1"   ? blp::DxtFormat::Dxt1
                               : format == "dxt3" ? blp::DxtFormat::Dxt3
                               : format == "dxt5" ? blp::DxtFormat::Dxt5
                                                  : blp::DxtFormat::None;
    const int flags = blp::internal::SquishFlags(dxt);
    if (!flags) throw std::runtime_error("unknown DXT format " + format);
    const std::vector<blp::LevelImage> levels = blp::BuildMipChain(bench::LoadRgbaFile(path));
    // Every level into its slice of one buffer, as the save lays them out.
    size_t total = 0;
    for (const blp::LevelImage& level : levels)
        total += size_t(squish::GetStorageRequirements(level.width, level.height, flags));
    if (total == 0) throw std::runtime_error("nothing to compress");
    std::vector<uint8_t> blocks(total);
    size_t at = 0;
    for (const blp::LevelImage& level : levels) {
        blp::CompressDxtBlocks(level, dxt, blocks.data() + at);
        at += size_t(squish::GetStorageRequirements(level.width, level.height, flags));
    }
    if (!outPath.empty()) WriteAndSync(outPath, blocks.data(), blocks.size());
}

void Jpeg(const std::string& path, int quality, const std::string& outPath) {
    blp::LevelImage image;
    std::string error;
    if (!blpconv::LoadImage(path, image, error)) throw std::runtime_error(path + ": " + error);
    const std::vector<blp::LevelImage> levels = blp::BuildMipChain(std::move(image));
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::vector<uint8_t> streams;
    for (const blp::LevelImage& level : levels) {
        unsigned char* out = nullptr;
        unsigned long outSize = 0;
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = level.width;
        info.image_height = level.height;
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&info);
        info.write_Adobe_marker = FALSE;
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        const size_t rowBytes = size_t(level.width) * 4;
        while (info.next_scanline < info.image_height) {
            JSAMPROW row =
                const_cast<uint8_t*>(level.pixels.data()) + info.next_scanline * rowBytes;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        streams.insert(streams.end(), out, out + outSize);
        std::free(out);
    }
    jpeg_destroy_compress(&info);
    if (streams.empty()) throw std::runtime_error("nothing compressed");
    if (!outPath.empty()) WriteAndSync(outPath, streams.data(), streams.size());
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "decode" && argc == 4) {
            Decode(argv[2], argv[3]);
        } else if (command == "copy" && argc == 3) {
            Copy(argv[2]);
        } else if (command == "squish" && (argc == 4 || argc == 5)) {
            Squish(argv[2], argv[3], argc == 5 ? argv[4] : "");
        } else if (command == "jpeg" && (argc == 4 || argc == 5)) {
            Jpeg(argv[2], std::atoi(argv[3]), argc == 5 ? argv[4] : "");
        } else {
            return Usage();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "floor: %s\n", e.what());
        return 1;
    }
}
