#pragma once
// Opening files to read, whole-file reads, and writes that never leave a partial file behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace blpconv {

// Takes the next piece of a file's bytes; false when it could not be written.
using WritePiece = std::function<bool(const uint8_t* bytes, size_t count)>;
// Hands a file's bytes to `write` in order, in pieces of any size; false when it stopped early.
using FileContent = std::function<bool(const WritePiece& write)>;

// On failure these return false with `error` holding the cause (without the file name).
bool OpenForReading(const std::filesystem::path& path, std::ifstream& in, std::string& error);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                   std::string& error);

// Writes to a fresh temporary file in the target's folder and renames it over `path` once
// complete: `path` is either untouched or holds all of `bytes`.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                         std::string& error);
// The same with the bytes made as they are written, so that the whole file is never held.
// `error` holds the cause of a failed write; content that stops by itself sets its own.
bool WriteFileAtomically(const std::filesystem::path& path, const FileContent& content,
                         std::string& error);

} // namespace blpconv
