#pragma once
// The few calls that differ between POSIX and Windows, behind plain functions.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blpconv {

enum class NewFileResult {
    Written,
    Exists,     // `path` was there already; nothing touched
    NotCreated, // `error` says why
    NotWritten, // created but incomplete; `error` says why and the caller removes it
};

// Creates `path`, which must not exist yet, writes `bytes`, pushes them to the disk and closes
// the file.
NewFileResult WriteNewFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                           std::string& error);

bool StderrIsTerminal();

unsigned long CurrentProcessId();

} // namespace blpconv
