#pragma once
// Whole-file reads, and writes that never leave a partial file behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blpconv {

// On failure returns false with `error` holding the cause (without the file name).
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                   std::string& error);

// Writes to a fresh temporary file in the target's folder and renames it over `path` once
// complete: `path` is either untouched or holds all of `bytes`.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

} // namespace blpconv
