// A recording of what the program asked the layer to do, for tests to compare: sends, yields, pauses, posts.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform::seams {

// While recording, SendKeys, DoEvents, Sleep, PostMessageA, SendNotifyMessageA, SetFocus, the working-set
// trim and Navigate append a line each ("keys {Tab}", "text abc", "yield", "sleep 1", "post 12 513 1 2884121",
// "notify 5 513 0 0", "focus 12", "trim", "navigate 12 http://..."); the calls still do their work.
void StartTrace();
std::vector<std::string> StopTrace();
// Called with each line as it is recorded, before the call it records does its work; null stops it. A test acts
// at a chosen point of a sequence this way (at its third yield, say).
void SetTraceObserver(std::function<void(const std::string& line)> observer);

}  // namespace platform::seams
