#pragma once
// Internal to the codec, for its tests and benchmarks: the JPEG levels of a BLP1 file.
#include "BLP/LevelImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace blp::internal {

// Compresses the levels of one file, one after another, as baseline JPEG streams of four
// components stored raw (blue, green, red, alpha; no colour transform, no Adobe marker, ids 1
// to 4, 1 x 1 sampling, all on quantisation table 0) with libjpeg's standard Huffman tables.
// Every level uses the same tables, so they are written once: SharedHeader() followed by a
// level's own bytes (its frame header to EOI) is that level's complete stream.
class JpegLevels {
  public:
    // quality: 1 to 100. Without alpha every fourth sample is 255.
    JpegLevels(int quality, bool keepAlpha);
    ~JpegLevels();
    JpegLevels(const JpegLevels&) = delete;
    JpegLevels& operator=(const JpegLevels&) = delete;

    // SOI, the quantisation and Huffman tables: what every level's stream starts with.
    const std::vector<uint8_t>& SharedHeader() const;

    // Compresses an RGBA level after those added before; returns the length of its own bytes.
    // Throws std::bad_alloc when memory runs out, std::runtime_error on any other libjpeg error.
    uint64_t Add(const LevelImage& level);

    // Every level's own bytes, back to back in the order added.
    void CopyLevelsTo(uint8_t* out) const;

    struct Compressor; // libjpeg's state and the compressed bytes, defined with the code

  private:
    std::unique_ptr<Compressor> compressor_;
};

} // namespace blp::internal
