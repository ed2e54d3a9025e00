#include "trace.h"

namespace platform {

TraceRecording& CurrentTrace() {
    static TraceRecording recording;
    return recording;
}

void TraceLine(const std::string& line) {
    TraceRecording& trace = CurrentTrace();
    if (!trace.on) return;
    trace.lines.push_back(line);
    if (trace.observer) {
        const auto observer = trace.observer;  // it may replace itself
        observer(line);
    }
}

}  // namespace platform
