// Layer-internal: the recording that the layer appends to while a test has one running.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TraceRecording {
    bool on = false;
    std::FILE* timing = nullptr;  // ZANTORO_TIMING_LOG: when each step ran, without what it carried
    std::vector<std::string> lines;
    std::function<void(const std::string&)> observer;  // a test's, called with each line
};
TraceRecording& CurrentTrace();

// SendKeys, DoEvents, DoEventsFor, Sleep, PostMessageA, SendNotifyMessageA, SetFocus, the working-set trim,
// Navigate and each look at a page append a line each while on (the lines: platform/testing/trace.h).
inline bool Tracing() { return CurrentTrace().on || CurrentTrace().timing; }
void TraceLine(const std::string& line);
// For benchmarks measuring the program from outside: each line's kind (its first word; a navigation's control
// too) with the CLOCK_MONOTONIC time in milliseconds, appended to the file. Never the values a line carries.
void StartTimingLog(const std::string& path);

}  // namespace platform
