// Waiting in tests and benchmarks: the real event loop runs while the wait lasts, so that the browser, the
// fixture site and the program's timers all make progress.
#pragma once
#include <chrono>

namespace probe {

// Runs the event loop until it has handled what next wakes it, or 5 ms pass.
void ProcessEventsOnce();
// Runs the event loop for ms.
void ProcessEventsFor(int ms);

// Processes events until pred() holds; false on timeout. Pred is asked again as soon as an event was handled.
template <class Pred>
bool WaitUntil(Pred pred, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ProcessEventsOnce();
    }
    return true;
}

}  // namespace probe
