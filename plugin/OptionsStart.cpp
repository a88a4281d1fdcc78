#include "BLPDialog.h"
#include "Handlers.h"
#include "PIErrors.h"
#include "PluginGlobals.h"

// The dialog opens with its defaults every time; a cancel keeps the last confirmed choice.
void OptionsStart() {
    gPlugin.formatRecord->data = nullptr;
    blp::SaveRequest request;
    if (!RunSaveOptionsDialog(gPlugin.pluginRef, request)) {
        *gPlugin.result = userCanceledErr;
        return;
    }
    SetSaveRequest(request);
}
