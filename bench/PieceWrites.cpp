#include "PieceWrites.h"

#include "BLP/Header.h"
#include "DataFork.h"
#include "PIErrors.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

void Write(intptr_t fork, const uint8_t* bytes, uint32_t count) {
    uint32_t done = count;
    if (WriteDataFork(fork, &done, bytes) != noErr || done != count)
        throw std::runtime_error("write failed");
}

} // namespace

uint64_t WriteInPieces(intptr_t fork, const blp::EncodedImage& image, size_t piece) {
    uint8_t header[blp::kHeaderSize];
    blp::PackHeader(image.header, header);
    Write(fork, header, blp::kHeaderSize);
    Write(fork, image.paletteBlock.data(), uint32_t(image.paletteBlock.size()));
    uint64_t calls = 2;
    for (const std::vector<uint8_t>& payload : image.payloads) {
        for (size_t at = 0; at < payload.size(); at += piece, ++calls)
            Write(fork, payload.data() + at, uint32_t(std::min(piece, payload.size() - at)));
    }
    return calls;
}

} // namespace bench
