// Yielding to the message loop and blocking the thread.
#pragma once

namespace platform {

// Processes every event that is waiting (posted messages, timers, input, queued keystrokes), then returns.
void DoEvents();
// Yields for about milliseconds: processes events as they come until that time has passed.
void DoEventsFor(unsigned milliseconds);
// Blocks the thread; no event of the program's is processed meanwhile (input, paints, timers, messages, the
// controls' events all wait for the next yield). Only the browser engine's own work goes on.
void Sleep(unsigned milliseconds);

}  // namespace platform
