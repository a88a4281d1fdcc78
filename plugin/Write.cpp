#include "Handlers.h"
#include "PluginGlobals.h"

void EstimatePrepare() {}
void EstimateStart() {}
void WritePrepare() {}
void WriteStart() {}
