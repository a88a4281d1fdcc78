#pragma once
// File-name wildcards for a command line no shell has expanded (cmd.exe passes `art\*.png`
// on as it is): `*` and `?` in the last part of a path, matched without regard to ASCII case,
// as Windows compares names.
#include <string>
#include <vector>

namespace blpconv {

// Whether `name` matches `pattern` as a whole: `*` any run of characters, `?` one (a UTF-8
// byte sequence of a character counts as one).
bool MatchesWildcard(const std::string& pattern, const std::string& name);

// The files (not folders) in the pattern's folder whose names match its last part, in name
// order, each spelled as the folder part of the pattern followed by the name. Empty when none
// match or the folder cannot be listed.
std::vector<std::string> ExpandWildcard(const std::string& pattern);

} // namespace blpconv
