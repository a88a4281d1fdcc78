// The plug-in's open and save as the host drives them, next to the bare work of each, timed in
// one process: RUR.8iv is loaded by the Windows test host (tests/windows/host), whose records are
// laid out from the host's published table, and run under Wine by bench/run-compare.
//
//   plugin_bench PLUGIN open FILE.blp REPETITIONS
//       the whole open, FilterFile to ReadFinish, the host copying each row into its image,
//       against squish::DecompressImage of the same level-0 blocks (DXT), or a copy of the
//       level's bytes (raw)
//   plugin_bench PLUGIN save IMAGE.rgba KIND ALPHA OUT.blp REPETITIONS
//       the options dialog once (KIND, ALPHA as chosen there), then the estimate and write
//       selectors into OUT.blp on disk, the host handing each row over, against the bare
//       work: for DXT the compression of the same levels with the same flags and workers, else
//       a copy of the pixels and one write of a file of the saved file's size
//
// The host's image and files are set up before the timing and reused, as a host keeps its
// document. Each repetition times the plug-in once and the bare work once, in turn; prints
// each pair, then: median_s=... floor_median_s=... ratio=... (the median of the pairs' ratios).
#include "BLP/Header.h"
#include "BLP/SaveRequest.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/Squish.h"
#include "DialogRequest.h"
#include "DialogUser.h"
#include "HostAbi.h"
#include "PluginHost.h"

#include <squish.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fmt = hostabi::format;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

double Time(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One warm-up of each, then `repetitions` pairs in turn.
void Compare(int repetitions, const std::function<void()>& plugin,
             const std::function<void()>& floor) {
    plugin();
    floor();
    std::vector<double> times, floors, ratios;
    for (int i = 0; i < repetitions; ++i) {
        times.push_back(Time(plugin));
        floors.push_back(Time(floor));
        ratios.push_back(times.back() / floors.back());
        std::fprintf(stderr, "  plug-in %.2f ms, bare %.2f ms, %.2fx\n", times.back() * 1e3,
                     floors.back() * 1e3, ratios.back());
    }
    std::printf("median_s=%.6f floor_median_s=%.6f ratio=%.4f\n", Median(times), Median(floors),
                Median(ratios));
}

// The host's image, kept from one open or save to the next; 8-bit interleaved rows.
std::vector<uint8_t> gImage;
int32_t gImageWidth = 0;

// A host's row exchange: one copy per row between the plug-in's buffer and the image.
int16_t CopyRows() {
    const hostabi::RawBlock& r = winhost::CurrentHost().record;
    auto* data = r.Get<uint8_t*>(fmt::data);
    if (!data) return 0;
    const bool wide = r.Get<int32_t>(fmt::PluginUsing32BitCoordinates) != 0;
    auto side = [&](uint32_t i) {
        return wide ? r.GetAt<int32_t>(fmt::theRect32, 4 * i)
                    : int32_t(r.GetAt<int16_t>(fmt::theRect, 2 * i));
    };
    const int32_t top = side(0), left = side(1), bottom = side(2), right = side(3);
    const int32_t planes = r.Get<int16_t>(fmt::hiPlane) - r.Get<int16_t>(fmt::loPlane) + 1;
    if (r.Get<int16_t>(fmt::colBytes) != planes || r.Get<int32_t>(fmt::planeBytes) != 1)
        throw std::logic_error("the rows are not interleaved");
    const int32_t rowBytes = r.Get<int32_t>(fmt::rowBytes);
    const size_t count = size_t(right - left) * size_t(planes);
    const bool reading = winhost::CurrentHost().reading;
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = data + int64_t(y - top) * rowBytes;
        uint8_t* cell = gImage.data() + (size_t(y) * size_t(gImageWidth) + size_t(left)) * planes;
        if (reading)
            std::memcpy(cell, row, count);
        else
            std::memcpy(row, cell, count);
    }
    return 0;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

void Call(winhost::Host& host, int16_t selector) {
    host.result = 0;
    Require(host.Call(selector) == 0,
            "selector " + std::to_string(selector) + " failed with " + std::to_string(host.result));
}

void Open(winhost::Host& host) {
    for (int16_t selector :
         {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
          formatSelectorReadContinue, formatSelectorReadFinish}) {
        host.reading = selector == formatSelectorReadContinue;
        if (host.reading) {
            const bool wide = host.record.Get<int32_t>(fmt::PluginUsing32BitCoordinates) != 0;
            const int32_t height = wide ? host.record.GetAt<int32_t>(fmt::imageSize32, 0)
                                        : host.record.GetAt<int16_t>(fmt::imageSize, 0);
            gImageWidth = wide ? host.record.GetAt<int32_t>(fmt::imageSize32, 4)
                               : host.record.GetAt<int16_t>(fmt::imageSize, 2);
            gImage.resize(size_t(gImageWidth) * size_t(height) *
                          size_t(host.record.Get<int16_t>(fmt::planes)));
        }
        Call(host, selector);
    }
    host.reading = false;
}

int BenchOpen(const std::string& path, int repetitions) {
    const std::vector<uint8_t> file = ReadAll(path);
    Require(file.size() >= blp::kLevel0Offset, path + " is too short");
    const blp::BLPHeader header = blp::ParseHeader(file.data());
    Require(file.size() >= blp::kLevel0Offset + size_t(header.mipSizes[0]),
            path + ": level 0 is cut short");
    const uint8_t* level = file.data() + blp::kLevel0Offset;
    std::vector<uint8_t> pixels(size_t(header.width) * header.height * 4);
    std::function<void()> floor;
    if (header.encoding == 2) {
        const int flags =
            blp::internal::SquishFlags(blp::DxtFormatFor(header.alphaDepth, header.alphaType));
        floor = [&, flags] {
            squish::DecompressImage(pixels.data(), int(header.width), int(header.height), level,
                                    flags);
        };
    } else {
        Require(header.encoding == 3, path + ": only DXT and raw files have a bare decoder here");
        floor = [&] { std::memcpy(pixels.data(), level, pixels.size()); };
    }

    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    Require(handle != INVALID_HANDLE_VALUE, "cannot open " + path);
    winhost::Host host;
    host.record.Set(fmt::advanceState, &CopyRows);
    host.record.Set(fmt::dataFork, handle);
    Compare(
        repetitions, [&] { Open(host); }, floor);
    CloseHandle(handle);
    return 0;
}

// The dialog's choice, as a person makes it; the plug-in keeps it for every later save.
void ChooseOptions(winhost::Host& host, int32_t kind, int32_t alpha) {
    Call(host, formatSelectorOptionsPrepare);
    const bool shown = winhost::CallWithDialog(host, formatSelectorOptionsStart, [&](HWND dialog) {
        winhost::ChooseEntry(dialog, kind);
        const int alphaButton = 4 + alpha;
        if (IsWindowEnabled(GetDlgItem(dialog, alphaButton))) winhost::Click(dialog, alphaButton);
        winhost::Click(dialog, IDOK);
    });
    Require(shown && host.result == 0, "the options dialog did not confirm");
}

void Rewind(HANDLE file) {
    Require(SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file),
            "cannot empty the file");
}

void Save(winhost::Host& host, HANDLE file) {
    Rewind(file);
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        host.writing = selector == formatSelectorWriteStart;
        Call(host, selector);
    }
    host.writing = false;
}

int BenchSave(const std::string& imagePath, int32_t kind, int32_t alpha, const std::string& out,
              int repetitions) {
    gImage = ReadAll(imagePath);
    const auto side = int32_t(std::lround(std::sqrt(double(gImage.size() / 4))));
    Require(!gImage.empty() && size_t(side) * side * 4 == gImage.size(),
            imagePath + " is not a square RGBA image");
    gImageWidth = side;

    HANDLE file = CreateFileA(out.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    Require(file != INVALID_HANDLE_VALUE, "cannot create " + out);
    winhost::Host host;
    host.width = side;
    host.height = side;
    host.DescribeImage();
    host.record.Set(fmt::advanceState, &CopyRows);
    host.record.Set(fmt::dataFork, file);
    ChooseOptions(host, kind, alpha);
    Save(host, file);
    LARGE_INTEGER saved;
    Require(GetFileSizeEx(file, &saved) && saved.QuadPart > 0, "the save wrote nothing");

    // The bare work, on the same pixels.
    blp::LevelImage level0;
    level0.width = uint32_t(side);
    level0.height = uint32_t(side);
    level0.pixels = gImage;
    const blp::SaveRequest request = blptest::DialogRequest(kind, alpha);
    std::vector<uint8_t> target(size_t(saved.QuadPart));
    std::function<void()> floor;
    std::vector<blp::LevelImage> levels;
    HANDLE floorFile = INVALID_HANDLE_VALUE;
    const std::string floorPath = out + ".floor";
    if (request.encoding == blp::Encoding::Dxt) {
        const blp::DxtFormat format = blp::DxtFormatFor(request.alphaDepth, request.alphaType);
        const int flags = blp::internal::SquishFlags(format);
        levels = blp::BuildMipChain(level0);
        floor = [&, format, flags] {
            size_t at = 0;
            for (const blp::LevelImage& level : levels) {
                blp::CompressDxtBlocks(level, format, target.data() + at);
                at += size_t(
                    squish::GetStorageRequirements(int(level.width), int(level.height), flags));
            }
        };
    } else {
        floorFile = CreateFileA(floorPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        Require(floorFile != INVALID_HANDLE_VALUE, "cannot create " + floorPath);
        floor = [&] {
            Rewind(floorFile);
            std::memcpy(target.data(), gImage.data(), gImage.size());
            DWORD written = 0;
            Require(WriteFile(floorFile, target.data(), DWORD(target.size()), &written, nullptr) &&
                        written == target.size(),
                    "cannot write " + floorPath);
        };
    }
    Compare(
        repetitions, [&] { Save(host, file); }, floor);
    if (floorFile != INVALID_HANDLE_VALUE) {
        CloseHandle(floorFile);
        DeleteFileA(floorPath.c_str());
    }
    CloseHandle(file);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: plugin_bench PLUGIN open FILE.blp REPETITIONS\n"
                         "       plugin_bench PLUGIN save IMAGE.rgba KIND ALPHA OUT.blp "
                         "REPETITIONS\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    if (!winhost::LoadPlugin(argv[1])) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    const std::string command = argv[2];
    try {
        if (command == "open" && argc == 5) return BenchOpen(argv[3], std::atoi(argv[4]));
        if (command == "save" && argc == 8)
            return BenchSave(argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argv[6],
                             std::atoi(argv[7]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plugin_bench: %s\n", e.what());
        return 1;
    }
    return Usage();
}
