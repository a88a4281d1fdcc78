// Counts the largest single operator new request, so that a test can tell when a hostile
// header made the reader allocate what the file merely claims.
#include "PluginGlobals.h"
#include "ReadFixtures.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> gLargestAllocation{0};
}

void* operator new(size_t size) {
    size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace readfix {

void ClearBeforeOpen() {
    gPlugin.pixelBuffer.clear();
    gPlugin.pixelBuffer.shrink_to_fit();
    gLargestAllocation = 0;
}

size_t LargestAllocation() {
    return gLargestAllocation;
}

} // namespace readfix
