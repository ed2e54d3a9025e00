// A recording of what the program asked the layer to do, for tests to compare: sends, yields, pauses, posts.
#pragma once
#include <string>
#include <vector>

namespace platform::seams {

// While recording, SendKeys, DoEvents, Sleep, PostMessageA, SendNotifyMessageA, SetFocus and the working-set
// trim append a line each ("keys {Tab}", "text abc", "yield", "sleep 1", "post 12 513 1 2884121",
// "notify 5 513 0 0", "focus 12", "trim"); the calls still do their work.
void StartTrace();
std::vector<std::string> StopTrace();

}  // namespace platform::seams
