#pragma once
// Image files by extension: .png, .tga, and .blp (level 0, decoded as `decode` does).
#include "image.h"

#include <filesystem>
#include <string>

namespace blpconv {

// PNG and TGA arrive as RGBA; a BLP with the planes its header gives.
bool LoadImage(const std::filesystem::path& path, Image& out, std::string& error);

// PNG or TGA by the extension, written atomically.
bool SaveImage(const std::filesystem::path& path, const Image& image, std::string& error);

} // namespace blpconv
