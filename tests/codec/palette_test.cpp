/*
 * Tests building a 256-entry palette from a level and mapping pixels to palette indices. The
 * helpers make levels and palettes, many of them chosen so that entries tie or repeat.
 * PaletteMapper's answers are compared with those of MapToPaletteExhaustive, index for index, so
 * the rule for ties matters as much as the distance. The MakePalette tests cover entry layout,
 * unused entries and the variant that works inside the level's own buffer.
 */
#include "BLP/internal/Palette.h"
#include "BLP/internal/PaletteReference.h"

#include "RandomLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace blp {
using blp::internal::MapToPaletteExhaustive;

namespace {

// Arguments run red, green, blue, while PaletteEntry is laid out blue, green, red, alpha.
PaletteEntry Entry(int red, int green, int blue) {
    return PaletteEntry{uint8_t(blue), uint8_t(green), uint8_t(red), 255};
}

LevelImage LevelOf(int32_t width, int32_t height) {
    LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return level;
}

void SetPixel(LevelImage& level, size_t i, int red, int green, int blue, int alpha = 255) {
    level.pixels[i * 4 + 0] = uint8_t(red);
    level.pixels[i * 4 + 1] = uint8_t(green);
    level.pixels[i * 4 + 2] = uint8_t(blue);
    level.pixels[i * 4 + 3] = uint8_t(alpha);
}

// Smooth gradients and waves with a little noise, the way photographs spread their colours.
LevelImage PhotoLikeImage(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    LevelImage level = LevelOf(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            // Red stays within 80 to 240 and green within 90 to 210, but blue can dip to about -10
            // before noise. Without the clamp below, -10 would wrap to 246 as a byte.
            const double base[3] = {160 + 80 * std::sin(6 * u + 2 * v), 90 + 120 * v * u,
                                    60 + 70 * std::cos(9 * v) + 40 * u};
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            for (int ch = 0; ch < 3; ++ch) {
                // Gives -8 to 8. The remainder is made signed before subtracting, since rng() is
                // unsigned.
                const int noise = int(rng() % 17) - 8;
                level.pixels[i * 4 + size_t(ch)] =
                    uint8_t(std::clamp(int(base[ch]) + noise, 0, 255));
            }
            level.pixels[i * 4 + 3] = uint8_t(rng());
        }
    }
    return level;
}

// A lattice through the whole colour cube, plus each palette colour and its 26 neighbours,
// where ties between entries are likeliest.
LevelImage CubeAndNeighbours(const Palette& palette) {
    // Each colour is packed as red << 16 | green << 8 | blue and unpacked again when the pixels
    // are set.
    std::vector<int> colors;
    for (int r = 0; r < 256; r += 7)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; b += 7)
                colors.push_back(r << 16 | g << 8 | b);
    // Clamping at the faces of the cube repeats some colours, which does no harm in a mapping
    // test.
    for (const PaletteEntry& e : palette)
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db)
                    colors.push_back(std::clamp(e.red + dr, 0, 255) << 16 |
                                     std::clamp(e.green + dg, 0, 255) << 8 |
                                     std::clamp(e.blue + db, 0, 255));
    // One row of 37 * 37 * 37 lattice colours plus 256 * 27 around the entries, 57565 pixels in
    // all.
    LevelImage level = LevelOf(int32_t(colors.size()), 1);
    for (size_t i = 0; i < colors.size(); ++i)
        SetPixel(level, i, colors[i] >> 16, (colors[i] >> 8) & 255, colors[i] & 255);
    return level;
}

std::vector<std::pair<std::string, Palette>> AdversarialPalettes() {
    std::vector<std::pair<std::string, Palette>> palettes;
    // Shared by the shuffle and the two random palettes, so a draw added or removed early on
    // changes the palettes after it.
    std::mt19937 rng(99);

    palettes.emplace_back("all zero", Palette{});

    // The braces zero all 256 entries, so the 252 left unset are black with alpha 0 and compete
    // for dark pixels.
    Palette few{};
    few[0] = Entry(255, 255, 255);
    few[1] = Entry(200, 30, 30);
    few[2] = Entry(10, 10, 10);
    few[3] = Entry(30, 200, 30);
    palettes.emplace_back("four colours and a zero tail", few);

    Palette one{};
    one.fill(Entry(128, 128, 128));
    palettes.emplace_back("one colour everywhere", one);

    Palette duplicates{};
    for (size_t i = 0; i < duplicates.size(); ++i) {
        // The product wraps at 32 bits and scatters equal colours over distant indices. For i = 1
        // it gives 10368889 % 40 = 9, hence Entry(54, 210, 105). The factors 6 and 5 keep red and
        // green in byte range up to color 39.
        const uint32_t color = (uint32_t(i) * 2654435761u >> 8) % 40;
        duplicates[i] = Entry(int(color * 6), int(255 - color * 5), int((color * 97) & 255));
    }
    palettes.emplace_back("forty colours repeated", duplicates);

    // Entries two apart in every channel, shuffled: odd coordinates are equally near up to 8.
    Palette lattice{};
    // Ends at 6 * 6 * 6 = 216, leaving 40 zero entries that the shuffle spreads among the others.
    size_t n = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                lattice[n++] = Entry(100 + 2 * r, 50 + 2 * g, 2 * b);
    std::shuffle(lattice.begin(), lattice.end(), rng);
    palettes.emplace_back("shuffled lattice", lattice);

    // Equal spread in all channels, and every entry on one plane of the first channel.
    Palette plane{};
    // Blue runs through 0 to 255, so the entries are all different although red never varies.
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = Entry(77, int(rng() & 255), int(i));
    palettes.emplace_back("one red plane", plane);

    Palette random{};
    for (PaletteEntry& e : random)
        e = Entry(int(rng() & 255), int(rng() & 255), int(rng() & 255));
    palettes.emplace_back("random", random);
    return palettes;
}

// A fresh mapper's indices for one level.
std::vector<uint8_t> MapToPalette(const LevelImage& level, const Palette& palette) {
    PaletteMapper mapper(palette);
    // Map writes through a bare pointer, so the buffer must already hold one index per pixel.
    std::vector<uint8_t> indices(size_t(level.width) * size_t(level.height));
    mapper.Map(level, indices.data());
    return indices;
}

// One mapper per palette serves every image in turn, as it serves every level of a save: the
// answers it kept from one image must hold for the next.
TEST(MapToPalette, FastPathEqualsExhaustiveSearch) {
    const LevelImage photo = PhotoLikeImage(256, 256, 1);
    const LevelImage noise = blptest::RandomLevel(256, 256, 2);
    std::vector<std::pair<std::string, Palette>> palettes = AdversarialPalettes();
    palettes.emplace_back("median cut of the photograph", MakePalette(photo));
    palettes.emplace_back("median cut of the noise", MakePalette(noise));

    for (const auto& [name, palette] : palettes) {
        PaletteMapper mapper(palette);
        // Built anew for each palette because it contains that palette's own colours and their
        // neighbours.
        const LevelImage cube = CubeAndNeighbours(palette);
        const std::pair<const char*, const LevelImage*> images[] = {
            {"photograph", &photo}, {"noise", &noise}, {"colour cube", &cube}};
        for (const auto& [what, image] : images) {
            std::vector<uint8_t> indices(size_t(image->width) * size_t(image->height));
            mapper.Map(*image, indices.data());
            // Comparing indices is stricter than comparing distances: a different entry at the
            // same distance fails too.
            EXPECT_EQ(indices, MapToPaletteExhaustive(*image, palette)) << name << ", " << what;
        }
    }
}

TEST(MapToPalette, EquallyNearEntriesGoToTheLowerIndex) {
    const struct {
        const char* name;
        PaletteEntry entry5;
        PaletteEntry entry9;
        int pixel[3];
    } cases[] = {
        {"5 below 9", Entry(100, 50, 50), Entry(110, 50, 50), {105, 50, 50}},
        {"5 above 9", Entry(110, 50, 50), Entry(100, 50, 50), {105, 50, 50}},
        {"apart in blue", Entry(105, 50, 40), Entry(105, 50, 60), {105, 50, 50}},
        // Both 7 x sqrt(3) away, on opposite sides of a corner of the 8 x 8 x 8 block at 0.
        {"across a block corner", Entry(14, 14, 14), Entry(0, 0, 0), {7, 7, 7}},
    };
    for (const auto& c : cases) {
        Palette palette;
        // White is farther from each test pixel than entries 5 and 9 are, so the filler can't win.
        // Filling also gives every entry a value before two are replaced.
        palette.fill(Entry(255, 255, 255));
        palette[5] = c.entry5;
        palette[9] = c.entry9;
        LevelImage level = LevelOf(1, 1);
        SetPixel(level, 0, c.pixel[0], c.pixel[1], c.pixel[2]);
        EXPECT_EQ(MapToPalette(level, palette), std::vector<uint8_t>{5}) << c.name;
        EXPECT_EQ(MapToPaletteExhaustive(level, palette), std::vector<uint8_t>{5}) << c.name;
    }
}

TEST(MapToPalette, IgnoresAlpha) {
    Palette palette{};
    palette[0] = Entry(0, 0, 255);
    palette[1] = Entry(255, 0, 0);
    LevelImage level = LevelOf(2, 1);
    // Entry 1 is 5 away in red. If alpha counted like a colour, the clear pixel would be 5 * 5 +
    // 255 * 255 = 65050 from it but 250 * 250 = 62500 from a zero entry, and index 1 would lose.
    SetPixel(level, 0, 250, 0, 0, 0);
    SetPixel(level, 1, 0, 0, 250, 255);
    EXPECT_EQ(MapToPalette(level, palette), (std::vector<uint8_t>{1, 0}));
}

TEST(MakePalette, StoresColoursAsOpaqueBgrThenZeroEntries) {
    LevelImage level = LevelOf(2, 2);
    for (size_t i = 0; i < 4; ++i)
        SetPixel(level, i, 0x30, 0x20, 0x10, 7);
    const Palette palette = MakePalette(level);
    // Four points of one colour give four equal entries.
    for (size_t i = 0; i < palette.size(); ++i) {
        // The bytes are in blue, green, red order, and the pixels' alpha of 7 must not reach the
        // palette.
        const PaletteEntry expected = i < 4 ? PaletteEntry{0x10, 0x20, 0x30, 255} : PaletteEntry{};
        EXPECT_EQ(palette[i].blue, expected.blue) << "entry " << i;
        EXPECT_EQ(palette[i].green, expected.green) << "entry " << i;
        EXPECT_EQ(palette[i].red, expected.red) << "entry " << i;
        EXPECT_EQ(palette[i].alpha, expected.alpha) << "entry " << i;
    }
}

TEST(MakePalette, BlackMapsToTheFirstUnusedEntry) {
    // Three non-black colours: 3 points give 3 entries, so entry 3 is the first zero entry.
    LevelImage level0 = LevelOf(3, 1);
    SetPixel(level0, 0, 200, 10, 10);
    SetPixel(level0, 1, 10, 200, 10);
    SetPixel(level0, 2, 10, 10, 200);
    const Palette palette = MakePalette(level0);
    // Alpha tells a used entry (255) from an unused one (0), as an unused entry's colour looks
    // just like real black.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(palette[i].alpha, 255) << "entry " << i;

    LevelImage level = LevelOf(4, 1);
    SetPixel(level, 0, 0, 0, 0);
    SetPixel(level, 1, 200, 10, 10);
    // Not exactly black, but its squared distance to a zero entry is 1 + 4 = 5, far less than to
    // the three colours.
    SetPixel(level, 2, 1, 2, 0);
    SetPixel(level, 3, 0, 0, 0, 0);
    const std::vector<uint8_t> indices = MapToPalette(level, palette);
    // Entries 3 to 255 are all zero and equally near, so the lowest of them is expected.
    EXPECT_EQ(indices[0], 3);
    // Looks the colour up through the index, so the test does not depend on the order in which the
    // three entries come out.
    EXPECT_EQ(palette[indices[1]].red, 200);
    EXPECT_EQ(indices[2], 3);
    EXPECT_EQ(indices[3], 3);
    EXPECT_EQ(MapToPaletteExhaustive(level, palette), indices);
}

TEST(MakePalette, ManyColoursUseEveryEntry) {
    const Palette palette = MakePalette(PhotoLikeImage(64, 64, 3));
    // An alpha of 255 throughout shows that no zero tail is left after the 256 colours.
    for (size_t i = 0; i < palette.size(); ++i)
        EXPECT_EQ(palette[i].alpha, 255) << "entry " << i;
}

// The borrowed buffer holds the points in MakePalette's order, which the median cut depends on
// among equal channel values; sides of 1 and odd pixel counts split the colour run unevenly.
TEST(MakePaletteDroppingAlpha, SamePaletteAndColoursWithOpaqueAlpha) {
    auto fewLevels = [](LevelImage level) {
        for (uint8_t& byte : level.pixels)
            byte &= 3; // many equal values on every channel
        // Works on a copy passed by value. With bytes of 0 to 3 there are at most 64 colours among
        // 2048 pixels.
        return level;
    };
    const struct {
        const char* name;
        LevelImage level;
    } cases[] = {{"1 x 1", blptest::RandomLevel(1, 1, 5)},
                 {"1 x 2", blptest::RandomLevel(1, 2, 6)},
                 {"3 x 5", blptest::RandomLevel(3, 5, 7)},
                 {"16 x 8", blptest::RandomLevel(16, 8, 8)},
                 {"64 x 32, few values", fewLevels(blptest::RandomLevel(64, 32, 9))},
                 {"photo-like 64 x 64", PhotoLikeImage(64, 64, 3)}};
    for (const auto& c : cases) {
        // A copy, because the call changes the level it is given; c.level stays intact for the two
        // expected results.
        LevelImage level = c.level;
        const Palette palette = MakePaletteDroppingAlpha(level);
        const Palette expected = MakePalette(c.level);
        for (size_t i = 0; i < palette.size(); ++i) {
            EXPECT_EQ(palette[i].blue, expected[i].blue) << c.name << " entry " << i;
            EXPECT_EQ(palette[i].green, expected[i].green) << c.name << " entry " << i;
            EXPECT_EQ(palette[i].red, expected[i].red) << c.name << " entry " << i;
            EXPECT_EQ(palette[i].alpha, expected[i].alpha) << c.name << " entry " << i;
        }
        LevelImage opaque = c.level;
        for (size_t i = 3; i < opaque.pixels.size(); i += 4)
            opaque.pixels[i] = 255;
        // Whatever the call does with the buffer meanwhile, the colour bytes must end up back in
        // their places, with alpha as the one difference.
        EXPECT_EQ(level.pixels, opaque.pixels) << c.name;
    }
}

} // namespace
} // namespace blp
