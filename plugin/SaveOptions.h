#pragma once
// The choices of the last confirmed options dialog, read by the writer.
#include <cstdint>
#include <vector>

// Empty until a dialog ends with OK; then compression kind (0..3) and alpha setting (0..3).
using SaveOptions = std::vector<int32_t>;

extern SaveOptions gSaveOptions;
