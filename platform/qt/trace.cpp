#include "trace.h"

namespace platform {

TraceRecording& CurrentTrace() {
    static TraceRecording recording;
    return recording;
}

void TraceLine(const std::string& line) {
    if (CurrentTrace().on) CurrentTrace().lines.push_back(line);
}

}  // namespace platform
