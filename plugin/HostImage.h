#pragma once
// Image size and exchanged rectangle, through the host's 32-bit fields when both sides
// use 32-bit coordinates, otherwise through its 16-bit fields.
#include "PITypes.h"

VPoint GetHostImageSize();
void SetHostImageSize(VPoint size);
void SetHostRect(VRect rect);

// Rows of `width` pixels, `planes` interleaved bytes each; with 2 or 4 planes the last one is
// transparency.
void DescribeInterleavedRows(int16_t planes, int32_t width);
