#pragma once
#include <chrono>

namespace probe {
void ProcessEventsOnce();

template <class Pred>
bool WaitUntil(Pred pred, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ProcessEventsOnce();
    }
    return true;
}
}  // namespace probe
