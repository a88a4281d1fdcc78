#pragma once
// Selector handlers. Each works through gPlugin.formatRecord and reports only via *gPlugin.result.

void About();
void FilterFile();
void ReadPrepare();
void ReadStart();
void ReadContinue();
void ReadFinish();
void OptionsPrepare();
void OptionsStart();
void EstimatePrepare();
void EstimateStart();
void WritePrepare();
void WriteStart();
