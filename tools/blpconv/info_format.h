#pragma once
// `blpconv info` output: a report as readable text or as one JSON line.
#include "blp_file.h"

#include <string>

namespace blpconv {

std::string InfoText(const std::string& file, const BlpReport& report);
std::string InfoJson(const std::string& file, const BlpReport& report);

} // namespace blpconv
