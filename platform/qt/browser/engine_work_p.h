// Layer-internal: the browser engine's own queue of work on the UI thread, run apart from the program's.
#pragma once
#include <chrono>
#include <functional>

namespace platform {

// From now on the event stream is watched for the engine's queue (Application does this at start).
void WatchForEngineQueue();

// Blocks the thread until the deadline as a sleep does: no input, paint, timer or posted message of the
// program's is handled meanwhile. Only the engine's own queued work runs (pages commit, loads go on), and the
// control events it raises are held, to be raised in their order at the next yield. Before the engine has
// started it simply blocks.
void BlockRunningEngineWork(std::chrono::steady_clock::time_point deadline);

// While true (a block runs, or what it held has not been raised yet) control events go to HoldControlEvent.
bool ControlEventsHeld();
void HoldControlEvent(std::function<void()> raise);

}  // namespace platform
