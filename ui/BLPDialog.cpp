/*
 * Runs the options dialog and turns its choices into a save request. OnInit fills the controls and
 * resets the two globals, OnItem updates them from the controls' notifications, and
 * RunSaveOptionsDialog reads them once the modal run has ended with OK. On any other result
 * `request` is left untouched.
 */
#include "BLPDialog.h"

#include "DialogTemplates.h"

int32_t gCompressionKind = 0;
int32_t gAlphaSetting = 0;

void BLPDialog::OnInit() {
    compressionList_.Attach(Item(BLP_COMPRESSION_LIST));
    for (const CompressionRow& row : kCompressionRows)
        compressionList_.AppendEntry(row.entry);
    compressionList_.SelectEntry(kDefaultCompressionKind);
    gCompressionKind = kDefaultCompressionKind;

    alphaButtons_.Attach(Window());
    alphaButtons_.SetRange(BLP_FIRST_ALPHA_BUTTON, BLP_LAST_ALPHA_BUTTON);
    alphaButtons_.Check(kDefaultAlphaButton);
    gAlphaSetting = AlphaSettingOf(alphaButtons_.CheckedId());
}

void BLPDialog::OnItem(int item) {
    if (item != BLP_COMPRESSION_LIST) {
        gAlphaSetting = AlphaSettingOf(alphaButtons_.CheckedId());
        return;
    }
    // Any notification of the list, even opening it or moving the focus, lands here.
    const int32_t kind = CompressionKindOf(compressionList_.SelectedText());
    const std::array<bool, kAlphaButtons> enabled = AlphaButtonsEnabled(kind);
    for (int i = 0; i < kAlphaButtons; ++i)
        alphaButtons_.Enable(BLP_FIRST_ALPHA_BUTTON + i, enabled[i]);
    gCompressionKind = kind;
    // The new kind may have disabled the button that was checked; the 8-bit one is enabled for all
    // four kinds, so the check can always go there.
    alphaButtons_.Check(kDefaultAlphaButton);
}

bool RunSaveOptionsDialog(SPPluginRef pluginRef, blp::SaveRequest& request) {
    BLPDialog dialog;
    if (dialog.RunModal(pluginRef, nullptr, BLP_OPTIONS_DIALOG) != IDOK) return false;
    request = ChoiceOf(gCompressionKind, gAlphaSetting);
    return true;
}
