/*
 * Switches the recording in CurrentTrace on and off for tests; starting drops old lines but keeps
 * the observer, which is set separately.
 */
#include "platform/testing/trace.h"

#include "trace_p.h"

namespace platform::seams {

void StartTrace() {
    CurrentTrace().lines.clear();
    CurrentTrace().on = true;
}

std::vector<std::string> StopTrace() {
    CurrentTrace().on = false;
    return std::move(CurrentTrace().lines);
}

void SetTraceObserver(std::function<void(const std::string& line)> observer) {
    CurrentTrace().observer = std::move(observer);
}

}  // namespace platform::seams
