#pragma once
// Selector handlers. Each works through gFormatRecord and reports only via *gResult.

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
