#pragma once
// Image files by extension: .png, .tga, and .blp (level 0, decoded as `decode` does).
#include "BLP/LevelImage.h"

#include <filesystem>
#include <string>

namespace blpconv {

enum class FileKind { Unknown, Png, Tga, Blp };

// By extension, case-insensitive.
FileKind KindOfPath(const std::filesystem::path& path);

// PNG and TGA arrive as RGBA; a BLP with the planes its header gives.
bool LoadImage(const std::filesystem::path& path, blp::LevelImage& out, std::string& error);

// PNG or TGA by the extension, written atomically.
bool SaveImage(const std::filesystem::path& path, const blp::LevelImage& image, std::string& error);

} // namespace blpconv
