/*
 * Runs the plug-in's About dialog modally and drops its result.
 */
#include "AboutBox.h"

#include "DialogTemplates.h"
#include "PIDialog.h"

void ShowAboutBox(SPPluginRef pluginRef) {
    PIAboutBox box;
    box.RunModal(pluginRef, nullptr, BLP_ABOUT_DIALOG);
}
