#pragma once
// TGA files to and from memory: read through stb_image, written directly.
#include "BLP/LevelImage.h"
#include "file_io.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blpconv {

// Any TGA stb_image reads, as 8-bit RGBA (alpha 255 where the file has none).
bool DecodeTga(const uint8_t* data, size_t size, blp::LevelImage& out, std::string& error);

// Uncompressed: 32-bit with alpha for 4 planes, 24-bit for 3.
bool EncodeTga(const blp::LevelImage& image, std::vector<uint8_t>& out, std::string& error);

// The same bytes handed to `write` in pieces of whole rows as they are made, so that no copy of
// the image is held. A refused image sets `error` before anything is written; a failed write
// leaves it to `write`.
bool WriteTga(const blp::LevelImage& image, const WritePiece& write, std::string& error);

} // namespace blpconv
