#include "platform/trace.h"

namespace platform {

namespace {
struct Recording {
    bool on = false;
    std::vector<std::string> lines;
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
    if (Rec().on) Rec().lines.push_back(line);
}

}  // namespace platform
