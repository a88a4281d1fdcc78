#pragma once
// Little-endian fields written into test files byte by byte, never through the codec's own
// layout code.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace blptest {

inline void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace blptest
