#include "DialogTemplates.h"
#include "Handlers.h"
#include "PIDialog.h"
#include "PluginGlobals.h"

// The box reports nothing: the host's result word stays as it was.
void About() {
    PIAboutBox box;
    box.RunModal(gPluginRef, nullptr, BLP_ABOUT_DIALOG);
}
