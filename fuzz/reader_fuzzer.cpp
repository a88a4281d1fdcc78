// The codec's reader on its own, with the input as a whole file: what it tells before decoding,
// then level 0 and every level the table could name, decoded. Besides the sanitizers, every run
// checks that the metadata and the decoder agree, and that every refusal has its words.
#include "BLP/Reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Larger levels that pass the checks decode correctly but slowly; those refused are always
// run, whatever size they claim.
constexpr uint64_t kMaxPixels = uint64_t(1) << 22;
constexpr uint32_t kLevels = 17; // the table's 16, and one it cannot hold

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "reader_fuzzer: %s\n", what);
    std::abort();
}

const blp::LevelEntry* EntryOf(const blp::FileInfo& info, uint32_t level) {
    for (const blp::LevelEntry& entry : info.levels)
        if (entry.index == level) return &entry;
    return nullptr;
}

// The verdict on `level` before its bytes are read: Ok when only decoding can still refuse it.
blp::Status VerdictBefore(const blp::FileInfo& info, uint32_t level) {
    if (level == 0) return info.status;
    if (info.fileStatus != blp::Status::Ok) return info.fileStatus;
    const blp::LevelEntry* entry = EntryOf(info, level);
    if (!entry) return blp::Status::NotInTable;
    return entry->status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    blp::MemorySource source(data, size);
    const blp::FileInfo info = blp::OpenFile(source);
    Require(info.fileStatus == blp::Status::Ok || info.status != blp::Status::Ok,
            "level 0 passes where every level fails");
    if (info.status == blp::Status::Ok) Require(info.planes == 3 || info.planes == 4, "planes");

    for (uint32_t level = 0; level < kLevels; ++level) {
        const blp::Status before = VerdictBefore(info, level);
        const uint32_t w = std::max(1u, level < 32 ? info.width >> level : 0);
        const uint32_t h = std::max(1u, level < 32 ? info.height >> level : 0);
        if (before == blp::Status::Ok && uint64_t(w) * h > kMaxPixels) continue;

        const std::vector<uint8_t> untouched = {0xA5};
        blp::LevelImage image;
        image.pixels = untouched;
        const blp::LevelOutcome outcome = blp::DecodeLevel(source, info, level, image);
        if (outcome.status != blp::Status::Ok) {
            Require(!blp::DescribeRefusal(info, level, outcome).empty(), "a refusal without words");
            if (before != blp::Status::Ok) {
                Require(outcome.status == before, "the decoder refuses otherwise than the table");
                Require(image.pixels == untouched, "a refusal before decoding changed the image");
            } else {
                // Only a stream judged as it decodes, or a length rule of the level's own, can
                // refuse what the metadata passed.
                Require(info.judgedWhenDecoded || outcome.status == blp::Status::LevelTooShort,
                        "the decoder refuses what the metadata passed");
            }
            continue;
        }
        Require(before == blp::Status::Ok, "a level decodes that the metadata refuses");
        Require(image.width == w && image.height == h, "decoded sides differ from the level's");
        Require(image.planes == info.planes, "decoded planes differ from the file's");
        Require(image.pixels.size() == uint64_t(w) * h * info.planes, "wrong decoded size");
    }
    if (info.status == blp::Status::Ok) Require(!blp::DescribeDecoding(info).empty(), "no words");
    return 0;
}
