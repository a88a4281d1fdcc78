#include "BLPDialog.h"
#include "Handlers.h"
#include "PIErrors.h"
#include "PluginGlobals.h"
#include "SaveOptions.h"

SaveOptions gSaveOptions;

// The dialog opens with its defaults every time; a cancel keeps the last confirmed choice.
void OptionsStart() {
    gFormatRecord->data = nullptr;
    OptionsChoice choice{};
    if (!RunSaveOptionsDialog(gPluginRef, choice)) {
        *gResult = userCanceledErr;
        return;
    }
    gSaveOptions = {choice.compressionKind, choice.alphaSetting};
}
