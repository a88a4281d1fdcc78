#include "BLPDialog.h"
#include "DialogTemplates.h"
#include "Handlers.h"
#include "PIErrors.h"
#include "PluginGlobals.h"
#include "SaveOptions.h"

#include <iterator>
#include <string>

SaveOptions gSaveOptions;
int32_t gCompressionKind = 0;
int32_t gAlphaSetting = 0;

namespace {

constexpr int32_t kDefaultCompression = 1; // "DXT Compression"
constexpr int kAlphaButtons = BLP_LAST_ALPHA_BUTTON - BLP_FIRST_ALPHA_BUTTON + 1;

// The list's entries in list order (so a row's position is its compression kind) and the
// alpha depths each kind can store: None, 1-bit, 4-bit, 8-bit. DXT5 keeps 8 bits only; the
// raw BGRA payload stores none or all 8.
struct CompressionRow {
    const char* entry;
    bool alphaEnabled[kAlphaButtons];
};
const CompressionRow kCompressionRows[] = {
    {"Indexed (256 Color)", {true, true, true, true}},
    {"DXT Compression", {true, true, true, true}},
    {"DXT5 Compression", {false, false, false, true}},
    {"Uncompressed", {true, false, false, true}}, // also whatever the list may show else
};

int32_t CompressionKindOf(const std::string& entry) {
    const int32_t last = static_cast<int32_t>(std::size(kCompressionRows)) - 1;
    for (int32_t kind = 0; kind < last; ++kind)
        if (entry == kCompressionRows[kind].entry) return kind;
    return last;
}

} // namespace

void BLPDialog::OnInit() {
    compressionList_.Attach(Item(BLP_COMPRESSION_LIST));
    for (const CompressionRow& row : kCompressionRows)
        compressionList_.AppendEntry(row.entry);
    compressionList_.SelectEntry(kDefaultCompression);
    gCompressionKind = kDefaultCompression;

    alphaButtons_.Attach(Window());
    alphaButtons_.SetRange(BLP_FIRST_ALPHA_BUTTON, BLP_LAST_ALPHA_BUTTON);
    alphaButtons_.Check(BLP_LAST_ALPHA_BUTTON);
    gAlphaSetting = alphaButtons_.CheckedId() - BLP_FIRST_ALPHA_BUTTON;
}

void BLPDialog::OnItem(int item) {
    if (item != BLP_COMPRESSION_LIST) {
        gAlphaSetting = alphaButtons_.CheckedId() - BLP_FIRST_ALPHA_BUTTON;
        return;
    }
    // Any notification of the list, even opening it or moving the focus, lands here.
    const int32_t kind = CompressionKindOf(compressionList_.SelectedText());
    for (int i = 0; i < kAlphaButtons; ++i)
        alphaButtons_.Enable(BLP_FIRST_ALPHA_BUTTON + i, kCompressionRows[kind].alphaEnabled[i]);
    gCompressionKind = kind;
    alphaButtons_.Check(BLP_LAST_ALPHA_BUTTON);
}

bool RunSaveOptionsDialog(SaveOptions& options) {
    BLPDialog dialog;
    if (dialog.RunModal(gPluginRef, nullptr, BLP_OPTIONS_DIALOG) != IDOK) return false;
    options.resize(2);
    options[0] = gCompressionKind;
    options[1] = gAlphaSetting;
    return true;
}

void OptionsStart() {
    gFormatRecord->data = nullptr;
    if (!RunSaveOptionsDialog(gSaveOptions)) *gResult = userCanceledErr;
}
