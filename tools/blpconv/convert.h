#pragma once
// One file's conversion each way. On failure `error` is a whole line, "FILE: cause", naming
// the file at fault (the input, or the output when writing failed).
#include "image.h"

#include "BLP/Encode.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace blpconv {

// A PNG or TGA image to be saved as BLP: 8-bit RGBA with sides that are powers of two.
bool LoadSourceImage(const std::filesystem::path& in, Image& out, std::string& error);

// The complete BLP2 file the plug-in would write for these pixels and choices, or the
// encoder's refusal.
blp::EncodedImage EncodeToBlp(Image rgba, const blp::SaveChoice& choice);

bool EncodeFile(const std::filesystem::path& in, const std::filesystem::path& out,
                const blp::SaveChoice& choice, std::string& error);

bool DecodeFile(const std::filesystem::path& in, const std::filesystem::path& out, int level,
                std::string& error);

} // namespace blpconv
