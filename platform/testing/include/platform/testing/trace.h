// A recording of what the program asked the layer to do, for tests to compare: sends, yields, pauses, posts.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform::seams {

// While recording, these append a line each, and still do their work: SendKeys ("keys {Tab}", "text abc"),
// DoEvents and DoEventsFor ("yield", "yield 300"), Sleep ("sleep 1"), PostMessageA ("post 12 513 1 2884121"),
// SendNotifyMessageA ("notify 5 513 0 0"), SetFocus ("focus 12"), the
// working-set trim ("trim"), Navigate ("navigate 12 http://...") and each look at a page ("look focus",
// "look element #fromStationText"), named by its question and its arguments.
void StartTrace();
std::vector<std::string> StopTrace();
// Called with each line as it is recorded, before the call it records does its work; null stops it. A test acts
// at a chosen point of a sequence this way (at its third yield, say).
void SetTraceObserver(std::function<void(const std::string& line)> observer);

}  // namespace platform::seams
