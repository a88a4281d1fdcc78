#pragma once
// One file's conversion each way. On failure `error` is a whole line, "FILE: cause", naming
// the file at fault (the input, or the output when writing failed).
#include "BLP/Encode.h"
#include "BLP/LevelImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blpconv {

// A PNG or TGA image to be saved as BLP: 8-bit RGBA with sides that are powers of two.
bool LoadSourceImage(const std::filesystem::path& in, blp::LevelImage& out, std::string& error);

bool EncodeFile(const std::filesystem::path& in, const std::filesystem::path& out,
                const blp::SaveRequest& request, std::string& error);

bool DecodeFile(const std::filesystem::path& in, const std::filesystem::path& out, int level,
                std::string& error);

} // namespace blpconv
