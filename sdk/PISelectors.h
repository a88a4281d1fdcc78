/*
 * Fixes the 16-bit numbers that tell format calls and image modes apart, so that both sides of the
 * interface compare the same values.
 */
#pragma once
// The host's format selectors and image modes: plain numbers, shared by the plug-in and the
// hosts that test it.
#include <cstdint>

// The values run on without gaps, and each four-step operation takes its numbers in the order
// Prepare, Start, Continue, Finish: reading is 1 to 4, options 5 to 8, estimating 9 to 12, writing
// 13 to 16. Renumbering one would break the match with the host.
constexpr int16_t formatSelectorAbout = 0;
constexpr int16_t formatSelectorReadPrepare = 1;
constexpr int16_t formatSelectorReadStart = 2;
constexpr int16_t formatSelectorReadContinue = 3;
constexpr int16_t formatSelectorReadFinish = 4;
constexpr int16_t formatSelectorOptionsPrepare = 5;
constexpr int16_t formatSelectorOptionsStart = 6;
constexpr int16_t formatSelectorOptionsContinue = 7;
constexpr int16_t formatSelectorOptionsFinish = 8;
constexpr int16_t formatSelectorEstimatePrepare = 9;
constexpr int16_t formatSelectorEstimateStart = 10;
constexpr int16_t formatSelectorEstimateContinue = 11;
constexpr int16_t formatSelectorEstimateFinish = 12;
constexpr int16_t formatSelectorWritePrepare = 13;
constexpr int16_t formatSelectorWriteStart = 14;
constexpr int16_t formatSelectorWriteContinue = 15;
constexpr int16_t formatSelectorWriteFinish = 16;
constexpr int16_t formatSelectorFilterFile = 17;

constexpr int16_t plugInModeGrayScale = 1;
constexpr int16_t plugInModeIndexedColor = 2;
constexpr int16_t plugInModeRGBColor = 3;
