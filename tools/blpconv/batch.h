#pragma once
// Runs one conversion per file on a few threads, reporting as files finish.
#include <functional>
#include <string>
#include <vector>

namespace blpconv {

struct BatchItem {
    std::string input;
    std::string output;
};

// Converts one item; false with `error` holding one line "FILE: cause".
using ConvertFn = std::function<bool(const BatchItem& item, std::string& error)>;

struct BatchResult {
    size_t done = 0;
    size_t failed = 0;
};

// Every item is attempted whatever happens to the others. Errors go to stderr as they come,
// with a progress bar there while `progressBar` is set.
BatchResult RunBatch(const std::vector<BatchItem>& items, unsigned threads,
                     const ConvertFn& convert, bool progressBar);

} // namespace blpconv
