// Layer-internal: the recording that the layer appends to while a test has one running.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TraceRecording {
    bool on = false;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> observer;  // a test's, called with each line
};
TraceRecording& CurrentTrace();

// SendKeys, DoEvents, DoEventsFor, Sleep, PostMessageA, SendNotifyMessageA, SetFocus, the working-set trim,
// Navigate and each look at a page append a line each while on (the lines: platform/testing/trace.h).
inline bool Tracing() { return CurrentTrace().on; }
void TraceLine(const std::string& line);

}  // namespace platform
