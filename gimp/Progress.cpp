/*
 * Waits in 100 ms steps, pulsing after each, and get() rethrows whatever the work threw.
 */
#include "Progress.h"

#include <libgimp/gimp.h>

#include <chrono>
#include <future>

void WithPulse(const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        gimp_progress_pulse();
    done.get();
}
