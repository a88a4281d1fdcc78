/*
 * Expands `*` and `?` in the last part of a path into the files that match. ExpandWildcard splits
 * the pattern after its last separator, lists that folder and tests the name of each regular file
 * with MatchesWildcard, which starts the recursive MatchesFrom at both beginnings. Names are
 * handled as UTF-8 bytes, and only ASCII letters lose their case.
 */
#include "wildcards.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace blpconv {
namespace {

namespace fs = std::filesystem;

char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Bytes of the UTF-8 character starting at `at`: a lead byte and its continuation bytes.
size_t CharacterLength(const std::string& text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

bool MatchesFrom(const std::string& pattern, size_t p, const std::string& name, size_t n) {
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            // Runs of stars are one; then try every place the rest could start.
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            if (p == pattern.size()) return true;
            // The end of the name is tried too, since a star may match nothing; the step of 1 from
            // there ends the loop. With `*.png` and `a.png`, the try at 0 fails on `a` and the one
            // at 1 matches.
            for (size_t at = n; at <= name.size();
                 at += at < name.size() ? CharacterLength(name, at) : 1)
                if (MatchesFrom(pattern, p, name, at)) return true;
            return false;
        }
        if (n == name.size()) return false;
        if (pattern[p] == '?') {
            ++p;
            n += CharacterLength(name, n);
            continue;
        }
        if (FoldCase(pattern[p]) != FoldCase(name[n])) return false;
        ++p;
        ++n;
    }
    return n == name.size();
}

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

std::string Folded(const std::string& text) {
    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

} // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
    return MatchesFrom(pattern, 0, name, 0);
}

std::vector<std::string> ExpandWildcard(const std::string& pattern) {
    size_t cut = pattern.size();
    while (cut > 0 && !IsSeparator(pattern[cut - 1]))
        --cut;
    const std::string folder = pattern.substr(0, cut);
    const std::string last = pattern.substr(cut);
    std::vector<std::string> names;
    std::error_code code;
    for (fs::directory_iterator it(fs::u8path(folder.empty() ? "." : folder), code), end;
         !code && it != end; it.increment(code)) {
        // Kept apart from `code`, which ends the listing: an entry whose type cannot be read is
        // only skipped.
        std::error_code typeCode;
        if (!it->is_regular_file(typeCode)) continue;
        const std::string name = it->path().filename().u8string();
        if (MatchesWildcard(last, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = Folded(a), fb = Folded(b);
        // Names that differ only in case fall back to byte order, so the result does not depend on
        // the listing's order.
        return fa != fb ? fa < fb : a < b;
    });
    for (std::string& name : names)
        name = folder + name;
    return names;
}

} // namespace blpconv
