/*
 * Translates between the options dialog's controls and plain numbers, without touching a window or
 * keeping state. The text of the selected entry gives a kind, the kind gives the alpha buttons to
 * enable, and kind and checked button together make the SaveChoice.
 */
#include "OptionsChoice.h"

#include "DialogTemplates.h"

static_assert(BLP_LAST_ALPHA_BUTTON - BLP_FIRST_ALPHA_BUTTON + 1 == kAlphaButtons);
static_assert(kDefaultAlphaButton == BLP_LAST_ALPHA_BUTTON);

const char* const kCompressionEntries[kCompressionKinds] = {
    "Indexed (256 Color)", "DXT Compression", "DXT5 Compression", "Uncompressed"};

int32_t CompressionKindOf(const std::string& entry) {
    const int32_t last = kCompressionKinds - 1;
    // The last entry is not compared: its own text, an empty one and an unknown one all give 3.
    for (int32_t kind = 0; kind < last; ++kind)
        if (entry == kCompressionEntries[kind]) return kind;
    return last;
}

// DXT5 keeps 8 bits of alpha only; the raw BGRA payload stores none or all 8.
std::array<bool, kAlphaButtons> AlphaButtonsEnabled(int32_t kind) {
    switch (kind) {
    case 2:
        return {false, false, false, true};
    case 3:
        return {true, false, false, true};
    default:
        return {true, true, true, true};
    }
}

SaveChoice ChoiceOf(int32_t kind, int checkedButton) {
    return {kind, checkedButton - BLP_FIRST_ALPHA_BUTTON};
}
