/*
 * Runs a conversion over a list of items on several threads, the caller's included, and counts
 * successes and failures. Workers draw indexes from one atomic counter, so no item is taken twice,
 * and pass each outcome to Report, whose mutex guards the counts and keeps error lines and bar
 * from mixing. The final counts are read after the joins.
 */
#include "batch.h"

#include "platform.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace blpconv {
namespace {

constexpr int kBarWidth = 30;

struct Progress {
    std::mutex mutex;
    size_t total = 0;
    size_t finished = 0;
    size_t failed = 0;
    bool bar = false;
};

// The total must not be 0, as it divides here; RunBatch turns the bar off for an empty list. With
// 5 of 12 finished, 5 * 30 / 12 fills 12 places.
void DrawBar(const Progress& progress) {
    const int filled = int(progress.finished * kBarWidth / progress.total);
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(kBarWidth - filled), ' ').c_str(), progress.finished,
                 progress.total);
    std::fflush(stderr);
}

void ClearBar() {
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 30, "");
}

void Report(Progress& progress, bool ok, const std::string& error) {
    std::lock_guard<std::mutex> lock(progress.mutex);
    ++progress.finished;
    if (progress.bar) ClearBar();
    if (!ok) {
        ++progress.failed;
        PrintText(stderr, "blpconv: " + error + "\n");
    }
    if (progress.bar) DrawBar(progress);
}

// A std::exception becomes this item's failure; leaving a pool thread, it would end the process.
bool ConvertOne(const ConvertFn& convert, const BatchItem& item, std::string& error) {
    try {
        return convert(item, error);
    } catch (const std::exception& e) {
        error = item.input + ": " + e.what();
    }
    return false;
}

} // namespace

BatchResult RunBatch(const std::vector<BatchItem>& items, unsigned threads,
                     const ConvertFn& convert, bool progressBar) {
    Progress progress;
    progress.total = items.size();
    progress.bar = progressBar && !items.empty();
    if (progress.bar) DrawBar(progress);

    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < items.size(); i = next++) {
            std::string error;
            const bool ok = ConvertOne(convert, items[i], error);
            Report(progress, ok, error);
        }
    };
    // The caller is one of the workers: 8 threads for 3 items start two more.
    const size_t count = std::min<size_t>(threads == 0 ? 1 : threads, items.size());
    std::vector<std::thread> pool;
    for (size_t t = 1; t < count; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();

    if (progress.bar) ClearBar();
    return {progress.finished - progress.failed, progress.failed};
}

} // namespace blpconv
