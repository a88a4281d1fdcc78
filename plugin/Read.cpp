#include "Handlers.h"
#include "PluginGlobals.h"

std::vector<uint8_t> gPixelBuffer;

void FilterFile() {}
void ReadPrepare() {}
void ReadStart() {}
void ReadContinue() {}
void ReadFinish() {}
