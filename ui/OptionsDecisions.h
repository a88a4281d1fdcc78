#pragma once
// What "BLP Options" decides, apart from any window: which compression kind a list entry
// means, which alpha depths a kind offers, and what a confirmed dialog saves.
#include "BLP/SaveRequest.h"

#include <array>
#include <cstdint>
#include <string>

constexpr int kCompressionKinds = 4;
constexpr int kAlphaButtons = 4; // radio buttons 4 to 7: none, 1, 4 and 8 bits

// The list's entries in list order (an entry's position is its compression kind) and the
// alpha depths each kind can store, by radio button: none, 1-bit, 4-bit, 8-bit.
struct CompressionRow {
    const char* entry;
    std::array<bool, kAlphaButtons> alphaEnabled;
};
extern const CompressionRow kCompressionRows[kCompressionKinds];

constexpr int32_t kDefaultCompressionKind = 1; // "DXT Compression"
constexpr int kDefaultAlphaButton = 7;         // "8-bit Alpha"; the list checks it on every change

// The kind an entry text means; any text that is not one of the first three is the last kind.
int32_t CompressionKindOf(const std::string& entry);

// The alpha depths kind 0 to 3 can store, by radio button.
std::array<bool, kAlphaButtons> AlphaButtonsEnabled(int32_t kind);

// The alpha setting a radio button stands for: 0 none, 1, 2 or 3 for 1, 4 or 8 bits.
int32_t AlphaSettingOf(int checkedButton);

// What OK saves with list entry `kind` (0 indexed, 1 DXT, 2 DXT5, 3 uncompressed) selected and
// alpha setting `alphaSetting` checked.
blp::SaveRequest ChoiceOf(int32_t kind, int32_t alphaSetting);
