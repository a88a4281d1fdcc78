#pragma once
// The little JSON the converter prints: quoted strings and numbers.
#include <string>
#include <string_view>

namespace blpconv {

std::string JsonString(std::string_view text);

// Two decimals; null for infinity (identical images have no finite PSNR).
std::string JsonDecibels(double value);

} // namespace blpconv
