/*
 * Keeps one process-wide recording of trace lines, which StartTrace empties and StopTrace moves
 * out to the caller.
 */
#include "platform/trace.h"

namespace platform {

namespace {
struct Recording {
    bool on = false;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> observer;
};
Recording& Rec() {
    static Recording recording;
    return recording;
}
}  // namespace

void StartTrace() {
    Rec().lines.clear();
    Rec().on = true;
}

std::vector<std::string> StopTrace() {
    Rec().on = false;
    return std::move(Rec().lines);
}

bool Tracing() { return Rec().on; }

void TraceLine(const std::string& line) {
    if (!Rec().on) return;
    // Stored before the observer is called, so an observer that stops the trace still gets this
    // line in the result.
    Rec().lines.push_back(line);
    if (Rec().observer) {
        const auto observer = Rec().observer;  // it may replace itself
        observer(line);
    }
}

void SetTraceObserver(std::function<void(const std::string& line)> observer) { Rec().observer = std::move(observer); }

}  // namespace platform
