#pragma once
// PNG files through libpng, to and from memory, and from a stream.
#include "BLP/LevelImage.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace blpconv {

// Any colour type and bit depth becomes 8-bit RGBA: grey and palette expanded, tRNS turned
// into alpha, 16-bit scaled to 8, no alpha filled with 255.
bool DecodePng(const uint8_t* data, size_t size, blp::LevelImage& out, std::string& error);

// The same, decoded as it is read, so that the file's bytes are never all held next to the
// pixels: a photograph's PNG is about half the size of its RGBA pixels.
bool DecodePngStream(std::istream& in, blp::LevelImage& out, std::string& error);

// 8-bit RGB or RGBA by the image's planes.
bool EncodePng(const blp::LevelImage& image, std::vector<uint8_t>& out, std::string& error);

} // namespace blpconv
