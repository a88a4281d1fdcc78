#pragma once
// Opening files to read, whole-file reads, and writes that never leave a partial file behind.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace blpconv {

// On failure these return false with `error` holding the cause (without the file name).
bool OpenForReading(const std::filesystem::path& path, std::ifstream& in, std::string& error);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                   std::string& error);

// Writes to a fresh temporary file in the target's folder and renames it over `path` once
// complete: `path` is either untouched or holds all of `bytes`.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

} // namespace blpconv
