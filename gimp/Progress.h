#pragma once
// GIMP's progress bar while the codec works in one call.
#include <functional>

// Runs `work` on a thread of its own while this one, the only one that may talk to GIMP,
// pulses the progress bar; the thread is joined before the call returns.
void WithPulse(const std::function<void()>& work);
