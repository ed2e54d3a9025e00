#include "platform/testing/trace.h"

#include "trace.h"

namespace platform::seams {

void StartTrace() {
    CurrentTrace().lines.clear();
    CurrentTrace().on = true;
}

std::vector<std::string> StopTrace() {
    CurrentTrace().on = false;
    return std::move(CurrentTrace().lines);
}

}  // namespace platform::seams
