#include "AboutBox.h"
#include "Handlers.h"
#include "PluginGlobals.h"

// The box reports nothing: the host's result word stays as it was.
void About() {
    ShowAboutBox(gPlugin.pluginRef);
}
