// A save split in its two halves, timed in one process: the encoding (blp::EncodeImage, as
// WriteStart calls it) and the writes of the file through the SDK's file calls, in the
// 65,535-byte pieces the save uses and, for scale, in the two-byte pieces it once used.
// Built natively (file descriptor) and for Windows (file handle, run under Wine) so that the
// share of the writes can be told on both file paths.
//
//   save_split IMAGE.rgba COMPRESSION_KIND ALPHA_SETTING OUT.blp
//
// Prints one line: encode_s=... writes2_s=... calls2=... writes64k_s=... calls64k=...
#include "BLP/Encode.h"
#include "BLP/Header.h"
#include "BenchImages.h"
#include "DialogRequest.h"
#include "PieceWrites.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

#ifdef _WIN32
intptr_t CreateFork(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    return reinterpret_cast<intptr_t>(file);
}
void CloseFork(intptr_t fork) {
    CloseHandle(reinterpret_cast<HANDLE>(fork));
}
#else
intptr_t CreateFork(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    return fd;
}
void CloseFork(intptr_t fork) {
    close(static_cast<int>(fork));
}
#endif

// Returns the number of write calls.
uint64_t WriteFile(const blp::EncodedImage& image, const std::string& path, size_t piece) {
    const intptr_t fork = CreateFork(path);
    const uint64_t calls = bench::WriteInPieces(fork, image, piece);
    CloseFork(fork);
    return calls;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: save_split IMAGE.rgba COMPRESSION_KIND ALPHA_SETTING OUT.blp\n");
        return 2;
    }
    try {
        blp::LevelImage image = bench::LoadRgbaFile(argv[1]);
        const blp::SaveRequest request =
            blptest::DialogRequest(std::atoi(argv[2]), std::atoi(argv[3]));
        const std::string out = argv[4];

        const Clock::time_point start = Clock::now();
        const blp::EncodedImage encoded = blp::EncodeImage(std::move(image), request);
        const Clock::time_point encodedAt = Clock::now();
        const uint64_t calls2 = WriteFile(encoded, out, 2);
        const Clock::time_point writtenAt = Clock::now();
        const uint64_t calls64k = WriteFile(encoded, out + ".64k", 65535);
        const Clock::time_point chunkedAt = Clock::now();

        std::printf("encode_s=%.4f writes2_s=%.4f calls2=%llu writes64k_s=%.4f calls64k=%llu\n",
                    Seconds(start, encodedAt), Seconds(encodedAt, writtenAt),
                    static_cast<unsigned long long>(calls2), Seconds(writtenAt, chunkedAt),
                    static_cast<unsigned long long>(calls64k));
        std::remove((out + ".64k").c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "save_split: %s\n", e.what());
        return 1;
    }
}
