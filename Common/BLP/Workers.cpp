#include "internal/Workers.h"

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace blp::internal {
namespace {

// Joins every started thread on the way out: destroying a joinable std::thread would end the
// host with std::terminate.
struct JoinAll {
    std::vector<std::thread>& threads;
    ~JoinAll() {
        for (std::thread& thread : threads)
            thread.join();
    }
};

// Rows cost unevenly (a flat sky compresses faster than foliage) and a core may be busy with
// other work, so fixed shares would leave one worker waiting on another: rows are taken in turn.
void TakeRows(uint32_t rows, std::atomic<uint32_t>& next,
              const std::function<void(uint32_t)>& work) {
    for (uint32_t row = next++; row < rows; row = next++)
        work(row);
}

} // namespace

void RunRowsInTurn(uint32_t rows, unsigned workers, const std::function<void(uint32_t)>& work) {
    std::atomic<uint32_t> next{0};
    std::vector<std::thread> threads;
    const unsigned extra = workers > 1 ? unsigned(std::min<uint64_t>(workers, rows)) - 1 : 0;
    threads.reserve(extra);
    JoinAll joinAll{threads};
    for (unsigned i = 0; i < extra; ++i) {
        try {
            threads.emplace_back(TakeRows, rows, std::ref(next), std::cref(work));
        } catch (const std::exception&) {
            break;
        }
    }
    TakeRows(rows, next, work);
}

} // namespace blp::internal
