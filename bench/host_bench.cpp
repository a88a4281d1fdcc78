// Open and save through PluginMain, next to the floors they are held to, on the photographs of
// bench/prepare_images.sh. Wall-clock time: libsquish compresses on every core.
//
//   Open/<case>/<side>/copy     the whole open, FilterFile to ReadFinish; the host copies
//                               each row
//   Open/<case>/<side>/discard  the same with a host that drops the rows: the plug-in alone
//   DecodeFloor/<case>/<side>   level 0 bare: squish::DecompressImage, or a byte copy for raw
//                               (palette files: the codec's own decoder)
//   CodecDecode/<case>/<side>   blp::DecodeLevel0 on the level bytes already in memory
//   Save/<case>/<side>          the estimate and write selectors (WriteStart does the work)
//   SaveNullFile/<case>/<side>  the same save into a file whose writes cost nothing
//   BareCompress/<case>/<side>  squish::CompressImage over the same levels, same flags
//   CopyAndWrite/<case>/<side>  a copy of the pixels and one write of a file of the saved
//                               file's size: the floor of a save that keeps the pixels as they
//                               are
//   PayloadWrites/<case>/<side>/<piece>  the file of that save written through the SDK's file
//                               calls in pieces of <piece> bytes (65535 is what the save does)
#include "BLP/internal/Layout.h"
#include "BLP/internal/Decode.h"
#include "BLP/Encode.h"
#include "BLP/Header.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/Squish.h"
#include "BenchImages.h"
#include "BenchMain.h"
#include "DataFork.h"
#include "DialogRequest.h"
#include "LeanHost.h"
#include "PieceWrites.h"
#include "TestHost.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* name;
    int32_t compressionKind;
    int32_t alphaSetting;
    const char* image; // "photo" or "alpha"
};

// Opaque DXT1 is the common texture; the others carry the alpha photograph.
const Case kCases[] = {
    {"Indexed8", 0, 3, "alpha"}, {"Dxt1", 1, 0, "photo"}, {"Dxt3", 1, 2, "alpha"},
    {"Dxt5", 2, 3, "alpha"},     {"Raw8", 3, 3, "alpha"},
};

const blp::LevelImage& Image(const Case& c, int side) {
    return bench::CachedImage(std::string(c.image) + "-" + std::to_string(side));
}

const blp::EncodedImage& Encoded(const Case& c, int side) {
    static std::map<std::pair<std::string, int>, blp::EncodedImage> cache;
    const auto key = std::make_pair(std::string(c.name), side);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const blp::SaveRequest request = blptest::DialogRequest(c.compressionKind, c.alphaSetting);
        it = cache.emplace(key, blp::EncodeImage(Image(c, side), request)).first;
    }
    return it->second;
}

const std::vector<uint8_t>& FileBytes(const Case& c, int side) {
    static std::map<std::pair<std::string, int>, std::vector<uint8_t>> cache;
    const auto key = std::make_pair(std::string(c.name), side);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Encoded(c, side).bytes).first;
    return it->second;
}

struct Level0 {
    blp::BLPHeader header;
    blp::Palette palette;
    const uint8_t* bytes;
    size_t size;
};

Level0 SplitFile(const std::vector<uint8_t>& file) {
    Level0 level;
    level.header = blp::ParseHeader(file.data());
    level.palette = blp::ParsePalette(file.data() + blp::kHeaderSize);
    level.bytes = file.data() + blp::kLevel0Offset;
    level.size = level.header.mipSizes[0];
    return level;
}

void SetPixelRate(benchmark::State& state, int side) {
    state.counters["MP/s"] = benchmark::Counter(double(side) * side / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void Open(benchmark::State& state, const Case& c, int side, leanhost::Rows rows) {
    testhost::TestHost host;
    leanhost::UsePlatformFile();
    host.SetFile(FileBytes(c, side));
    // Once untimed, so that gPlugin.pixelBuffer and the host's image exist, as after any earlier
    // open: what is timed is the plug-in's own per-open work, its level buffer included.
    leanhost::Open(host, rows, true);
    for (auto _ : state) {
        if (leanhost::Open(host, rows, true)) state.SkipWithError("open failed");
    }
    SetPixelRate(state, side);
}

void DecodeFloor(benchmark::State& state, const Case& c, int side) {
    const Level0 level = SplitFile(FileBytes(c, side));
    const size_t pixels = size_t(side) * size_t(side);
    std::vector<uint8_t> out(pixels * 4);
    const int dxt = blp::internal::SquishFlags(
        blp::DxtFormatFor(level.header.alphaDepth, level.header.alphaType));
    for (auto _ : state) {
        if (level.header.encoding == 2) {
            squish::DecompressImage(out.data(), side, side, level.bytes, dxt);
        } else if (level.header.encoding == 3) {
            std::memcpy(out.data(), level.bytes, pixels * 4);
        } else {
            blp::DecodeLevel0(level.header, level.palette, level.bytes, level.size, out);
        }
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, side);
}

void CodecDecode(benchmark::State& state, const Case& c, int side) {
    const Level0 level = SplitFile(FileBytes(c, side));
    std::vector<uint8_t> out;
    blp::DecodeLevel0(level.header, level.palette, level.bytes, level.size, out);
    for (auto _ : state) {
        blp::DecodeLevel0(level.header, level.palette, level.bytes, level.size, out);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, side);
}

void Save(benchmark::State& state, const Case& c, int side) {
    testhost::TestHost host;
    leanhost::UsePlatformFile();
    host.SetImageToSave(side, side, Image(c, side).pixels);
    for (auto _ : state) {
        if (leanhost::Save(host, c.compressionKind, c.alphaSetting))
            state.SkipWithError("save failed");
    }
    SetPixelRate(state, side);
}

// The save with a file that takes every write at no cost: what the save costs apart from
// its file calls, measured on the same code path as Save.
int64_t NullWrite(intptr_t, const void*, uint32_t count) {
    return count;
}

void SaveNullFile(benchmark::State& state, const Case& c, int side) {
    testhost::TestHost host;
    DataForkOps ops = PlatformDataForkOps();
    ops.write = NullWrite;
    SetDataForkOps(&ops);
    host.SetImageToSave(side, side, Image(c, side).pixels);
    for (auto _ : state) {
        if (leanhost::Save(host, c.compressionKind, c.alphaSetting))
            state.SkipWithError("save failed");
    }
    leanhost::UsePlatformFile();
    SetPixelRate(state, side);
}

void BareCompress(benchmark::State& state, const Case& c, int side) {
    const blp::SaveRequest request = blptest::DialogRequest(c.compressionKind, c.alphaSetting);
    const blp::DxtFormat format = blp::DxtFormatFor(request.alphaDepth, request.alphaType);
    const int flags = blp::internal::SquishFlags(format);
    const std::vector<blp::LevelImage> levels = blp::BuildMipChain(Image(c, side));
    std::vector<uint8_t> blocks(Encoded(c, side).bytes.size());
    for (auto _ : state) {
        // Every level into its slice of one buffer, as the save lays them out.
        size_t at = 0;
        for (const blp::LevelImage& level : levels) {
            blp::CompressDxtBlocks(level, format, blocks.data() + at);
            at += size_t(squish::GetStorageRequirements(level.width, level.height, flags));
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    SetPixelRate(state, side);
}

void CopyAndWrite(benchmark::State& state, const Case& c, int side) {
    const std::vector<uint8_t>& pixels = Image(c, side).pixels;
    std::vector<uint8_t> file(Encoded(c, side).bytes.size());
    testhost::TestHost host; // for its temporary file
    for (auto _ : state) {
        if (ftruncate(host.fd, 0) != 0) throw std::runtime_error("cannot empty the file");
        std::memcpy(file.data(), pixels.data(), std::min(pixels.size(), file.size()));
        if (pwrite(host.fd, file.data(), file.size(), 0) != ssize_t(file.size()))
            throw std::runtime_error("cannot write the file");
    }
    SetPixelRate(state, side);
}

void PayloadWrites(benchmark::State& state, const Case& c, int side, uint32_t piece) {
    const blp::EncodedImage& image = Encoded(c, side);
    testhost::TestHost host; // for its temporary file
    leanhost::UsePlatformFile();
    const intptr_t fork = host.fd;
    uint64_t calls = 0;
    for (auto _ : state) {
        if (ftruncate(host.fd, 0) != 0 || SeekDataFork(fork, 0) != noErr)
            throw std::runtime_error("cannot rewind");
        calls = bench::WriteInPieces(fork, image, piece);
    }
    state.counters["calls"] = double(calls);
    state.counters["ns/call"] =
        benchmark::Counter(double(calls) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

bool IsDxt(const Case& c) {
    return c.compressionKind == 1 || c.compressionKind == 2;
}

void Register() {
    using leanhost::Rows;
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    for (int side : {1024, 4096}) {
        for (const Case& c : kCases) {
            if (std::string(c.name) == "Dxt3") continue; // opens exactly like Dxt5
            const std::string tail = std::string(c.name) + "/" + std::to_string(side);
            add("Open/" + tail + "/copy",
                [&c, side](benchmark::State& s) { Open(s, c, side, Rows::Copy); });
            add("Open/" + tail + "/discard",
                [&c, side](benchmark::State& s) { Open(s, c, side, Rows::Discard); });
            add("DecodeFloor/" + tail,
                [&c, side](benchmark::State& s) { DecodeFloor(s, c, side); });
            add("CodecDecode/" + tail,
                [&c, side](benchmark::State& s) { CodecDecode(s, c, side); });
        }
    }
    for (int side : {1024, 2048, 4096}) {
        for (const Case& c : kCases) {
            const std::string tail = std::string(c.name) + "/" + std::to_string(side);
            add("Save/" + tail, [&c, side](benchmark::State& s) { Save(s, c, side); });
            add("SaveNullFile/" + tail,
                [&c, side](benchmark::State& s) { SaveNullFile(s, c, side); });
            if (IsDxt(c)) {
                add("BareCompress/" + tail,
                    [&c, side](benchmark::State& s) { BareCompress(s, c, side); });
            } else if (c.compressionKind == 3) {
                add("CopyAndWrite/" + tail,
                    [&c, side](benchmark::State& s) { CopyAndWrite(s, c, side); });
            }
            for (uint32_t piece : {2u, 65535u}) {
                add("PayloadWrites/" + tail + "/" + std::to_string(piece),
                    [&c, side, piece](benchmark::State& s) { PayloadWrites(s, c, side, piece); });
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Register();
    return bench::RunBenchmarks(argc, argv);
}
