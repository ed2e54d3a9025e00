/*
 * Looks once for the prompt with the row's title and, if it is there, sends its button a mouse
 * press and release. Keeps no state between calls: the caller repeats the step until the outcome
 * tells it to stop.
 */
#include "automation/prompt_watch.h"

#include "platform/names.h"
#include "platform/window.h"

namespace automation {

namespace {
constexpr const char* kYesButtonClass = "Button";
constexpr const char* kYesButtonText = platform::names::kYesButton;
}  // namespace

WatcherOutcome WatcherStep(PromptWatch row) {
    const char* title = row == PromptWatch::SecurityInformation ? platform::names::kSecurityInformationTitle
                                                                : platform::names::kSecurityAlertTitle;
    const platform::HWND prompt = platform::FindWindowA(nullptr, title);
    // Both flags stay false, so the watchers go on looking.
    if (!prompt) return {};
    const platform::HWND yes = platform::FindWindowExA(prompt, 0, kYesButtonClass, kYesButtonText);
    // Found the prompt: this row is done, whether or not it can be answered.
    const WatcherOutcome done{row == PromptWatch::SecurityInformation, true};
    // SecurityInformation gives {true, true}, SecurityAlert {false, true}.
    if (!yes) return done;
    platform::SendNotifyMessageA(yes, platform::WM_LBUTTONDOWN, 0, 0);
    platform::SendNotifyMessageA(yes, platform::WM_LBUTTONUP, 0, 0);
    return done;
}

}  // namespace automation
