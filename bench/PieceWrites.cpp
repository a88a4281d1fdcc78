/*
 * Feeds an encoded file to the data fork in consecutive pieces, giving up at the first failed or
 * short write.
 */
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
    const std::vector<uint8_t>& bytes = image.bytes;
    uint64_t calls = 0;
    // The last piece is the remainder: 150000 bytes at 65535 go as 65535, 65535 and 18930. `piece`
    // must be above 0 for the loop to advance.
    for (size_t at = 0; at < bytes.size(); at += piece, ++calls)
        Write(fork, bytes.data() + at, uint32_t(std::min(piece, bytes.size() - at)));
    return calls;
}

} // namespace bench
