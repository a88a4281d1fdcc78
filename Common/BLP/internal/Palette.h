#pragma once
// 256-entry palette from level 0 and nearest-entry mapping.
#include "BLP/Header.h"
#include "BLP/LevelImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace blp {

// Median cut of level 0's colours (fewer than 2^31 pixels, else std::length_error).
Palette MakePalette(const LevelImage& level0);

// The same palette for a save without alpha: the median cut's copy of the colours borrows
// level 0's own buffer, so the save peaks at 6 bytes a pixel. Level 0 comes back with the same
// colours and every alpha 255.
Palette MakePaletteDroppingAlpha(LevelImage& level0);

// Nearest-entry mapping to one palette, made once and used for every level: its search tables
// and the answers it has worked out hold for any level mapped to that palette (about 18 MiB).
class PaletteMapper {
  public:
    explicit PaletteMapper(const Palette& palette);
    ~PaletteMapper();
    PaletteMapper(const PaletteMapper&) = delete;
    PaletteMapper& operator=(const PaletteMapper&) = delete;

    // indices[i]: the nearest entry to pixel i (lowest index among equally near entries), for
    // every width x height pixel of the level.
    void Map(const LevelImage& level, uint8_t* indices);

  private:
    struct Tables;
    std::unique_ptr<Tables> tables_;
};

} // namespace blp
