#pragma once
// The photographs that bench/prepare_images.sh cuts into the build tree, as raw RGBA squares.
#include "BLP/LevelImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// BLP_BENCH_IMAGES from the environment when set, else the build tree's bench-images.
std::string ImageDir();

// "photo-2048" -> <ImageDir>/photo-2048.rgba, loaded as a square level; throws when missing.
blp::LevelImage LoadImage(const std::string& name);
// The same, loaded once per process: benchmarks set up on the same photograph many times.
const blp::LevelImage& CachedImage(const std::string& name);

// A raw N x N RGBA file (the side follows from the size).
blp::LevelImage LoadRgbaFile(const std::string& path);

std::vector<uint8_t> ReadWholeFile(const std::string& path);

} // namespace bench
