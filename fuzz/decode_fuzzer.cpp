// The codec's level-0 decoder on its own: the input is a header, a palette block and the level
// bytes, laid out as in a file (short inputs are padded with zeros up to the level bytes).
// Besides the sanitizers, every run checks the decoder's promises about sizes and status.
#include "BLP/internal/Decode.h"
#include "BLP/Header.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Larger images that pass the checks decode correctly but slowly; those that fail them are
// always run, whatever size they claim.
constexpr uint64_t kMaxPixels = uint64_t(1) << 22;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "decode_fuzzer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t fixed[blp::kLevel0Offset] = {};
    std::copy(data, data + std::min<size_t>(size, sizeof fixed), fixed);
    const blp::BLPHeader header = blp::ParseHeader(fixed);
    const blp::Palette palette = blp::ParsePalette(fixed + blp::kHeaderSize);
    // The level bytes stay in the fuzzer's own allocation, so reading past them is caught.
    const size_t levelSize = size > blp::kLevel0Offset ? size - blp::kLevel0Offset : 0;
    const uint8_t* level = data + (size - levelSize);

    const blp::Status checked = blp::CheckLevel0(header, levelSize);
    const uint64_t needed = blp::LevelLength(header.encoding, header.alphaDepth, header.alphaType,
                                             header.width, header.height);
    if (checked == blp::Status::Ok) Require(needed <= levelSize, "Ok with a short level");
    if (checked == blp::Status::LevelTooShort) Require(needed > levelSize, "short but enough");
    if (checked == blp::Status::Ok && uint64_t(header.width) * header.height > kMaxPixels) return 0;

    const std::vector<uint8_t> untouched = {0xA5};
    std::vector<uint8_t> out = untouched;
    const blp::Status decoded = blp::DecodeLevel0(header, palette, level, levelSize, out);
    Require(decoded == checked, "DecodeLevel0 and CheckLevel0 disagree");
    if (decoded != blp::Status::Ok) {
        Require(out == untouched, "a failed decode changed its output");
        return 0;
    }
    const int planes = blp::DecodedPlanes(header);
    Require(planes == 3 || planes == 4, "planes neither 3 nor 4");
    Require(out.size() == uint64_t(header.width) * header.height * planes, "wrong output size");
    return 0;
}
