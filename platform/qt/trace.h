// Layer-internal: the recording that the layer appends to while a test has one running.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct TraceRecording {
    bool on = false;
    std::vector<std::string> lines;
};
TraceRecording& CurrentTrace();

// SendKeys, DoEvents, Sleep, PostMessageA, SendNotifyMessageA, SetFocus and the working-set trim append a line
// each while on.
inline bool Tracing() { return CurrentTrace().on; }
void TraceLine(const std::string& line);

}  // namespace platform
