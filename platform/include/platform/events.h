// Yielding to the message loop and blocking the thread.
#pragma once

namespace platform {

// Processes every event that is waiting (posted messages, timers, input, queued keystrokes), then returns.
void DoEvents();
// Blocks the thread; no event is processed meanwhile.
void Sleep(unsigned milliseconds);

}  // namespace platform
