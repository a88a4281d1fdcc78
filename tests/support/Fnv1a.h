#pragma once
// A 64-bit FNV-1a hash: tests pin whole files to the hashes of known-good output.
#include <cstdint>
#include <vector>

namespace blptest {

inline uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace blptest
