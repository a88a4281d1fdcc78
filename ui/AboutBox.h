#pragma once
// The plug-in's About box: the layer's box made from the plug-in's dialog and string 16000.
#include "PITypes.h"

void ShowAboutBox(SPPluginRef pluginRef);
