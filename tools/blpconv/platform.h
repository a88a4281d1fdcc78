#pragma once
// The few calls that differ between POSIX and Windows, behind plain functions. Text inside
// the program is UTF-8 everywhere; paths are made from it with std::filesystem::u8path.
#include "file_io.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace blpconv {

// The arguments after the program's name, as UTF-8. Windows hands `argv` over in the ANSI code
// page, which cannot hold every file name: there they are taken from the UTF-16 command line.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

enum class NewFileResult {
    Written,
    Exists,     // `path` was there already; nothing touched
    NotCreated, // `error` says why
    NotWritten, // created but incomplete; `error` says why and the caller removes it
};

// Creates `path`, which must not exist yet, writes what `content` makes, pushes it to the disk
// and closes the file.
NewFileResult WriteNewFile(const std::filesystem::path& path, const FileContent& content,
                           std::string& error);

// Puts the complete file `from` in the place of `to`, which may exist, in one step; the move
// itself reaches the disk before it returns on Windows.
bool ReplaceWith(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& error);

// Writes UTF-8 text to stdout or stderr; a Windows console gets it as UTF-16, whatever its
// code page.
void PrintText(std::FILE* stream, const std::string& text);

bool StderrIsTerminal();

unsigned long CurrentProcessId();

} // namespace blpconv
