/*
 * Holds the rules of the options dialog in one table, whose row number is the compression kind,
 * and in functions that keep no state. A list text becomes a kind, a button id becomes an alpha
 * setting, and ChoiceOf joins the two into a save request.
 */
#include "OptionsDecisions.h"

#include "DialogTemplates.h"

// The header spells these ids as plain numbers; renumbering the template's buttons alone stops the
// build here.
static_assert(BLP_LAST_ALPHA_BUTTON - BLP_FIRST_ALPHA_BUTTON + 1 == kAlphaButtons);
static_assert(kDefaultAlphaButton == BLP_LAST_ALPHA_BUTTON);

// DXT5 keeps 8 bits of alpha only; the raw BGRA payload stores none or all 8.
const CompressionRow kCompressionRows[kCompressionKinds] = {
    {"Indexed (256 Color)", {true, true, true, true}},
    {"DXT Compression", {true, true, true, true}},
    {"DXT5 Compression", {false, false, false, true}},
    {"Uncompressed", {true, false, false, true}},
};

int32_t CompressionKindOf(const std::string& entry) {
    const int32_t last = kCompressionKinds - 1;
    for (int32_t kind = 0; kind < last; ++kind)
        if (entry == kCompressionRows[kind].entry) return kind;
    return last;
}

std::array<bool, kAlphaButtons> AlphaButtonsEnabled(int32_t kind) {
    // Unchecked index: `kind` must be 0 to 3, as CompressionKindOf returns it.
    return kCompressionRows[kind].alphaEnabled;
}

int32_t AlphaSettingOf(int checkedButton) {
    return checkedButton - BLP_FIRST_ALPHA_BUTTON;
}

blp::SaveRequest ChoiceOf(int32_t kind, int32_t alphaSetting) {
    // Button 7 gives setting 3 and so a depth of 8 bits; a setting outside 0 to 3 would read past
    // the table.
    constexpr uint8_t kDepths[kAlphaButtons] = {0, 1, 4, 8};
    return blp::RequestFor(static_cast<blp::Compression>(kind), kDepths[alphaSetting]);
}
