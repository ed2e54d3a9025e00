// The watchers that confirm the browser's security prompts.
#pragma once
#include "platform/win32.h"

namespace automation {

enum class PromptWatch {
    SecurityInformation,  // "安全信息": stops both watchers
    SecurityAlert,        // "安全警报": stops only its own
};

// Which watchers the step found their work done for; the caller stops their timers.
struct WatcherOutcome {
    bool stopInformationWatcher = false;
    bool stopAlertWatcher = false;
};

// One watcher step: finds the prompt among this program's top-level windows and clicks its "是(&Y)" button when
// there is one. A prompt found ends its row, whether or not it could be answered.
WatcherOutcome WatcherStep(PromptWatch row);

}  // namespace automation
