// The watchers that confirm the browser's security prompts.
#pragma once
#include "platform/timer.h"

namespace automation {

enum class PromptWatch {
    SecurityInformation,  // "安全信息": stops both watchers
    SecurityAlert,        // "安全警报": stops only its own
};

// One watcher step: finds the prompt among this program's top-level windows, stops the timers of its row, and
// clicks its "是(&Y)" button when there is one.
void WatcherStep(PromptWatch row, platform::Timer& timer1, platform::Timer& timer2);

}  // namespace automation
