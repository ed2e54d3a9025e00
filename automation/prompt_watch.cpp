#include "automation/prompt_watch.h"

#include "platform/names.h"
#include "platform/window.h"

namespace automation {

namespace {
constexpr const char* kYesButtonClass = "Button";
constexpr const char* kYesButtonText = platform::names::kYesButton;
}  // namespace

void WatcherStep(PromptWatch row, platform::Timer& timer1, platform::Timer& timer2) {
    const char* title = row == PromptWatch::SecurityInformation ? platform::names::kSecurityInformationTitle : platform::names::kSecurityAlertTitle;
    const platform::HWND prompt = platform::FindWindowA(nullptr, title);
    if (!prompt) return;
    const platform::HWND yes = platform::FindWindowExA(prompt, 0, kYesButtonClass, kYesButtonText);
    // Found the prompt: this row is done, whether or not it can be answered.
    if (row == PromptWatch::SecurityInformation) timer1.SetEnabled(false);
    timer2.SetEnabled(false);
    if (!yes) return;
    platform::SendNotifyMessageA(yes, platform::WM_LBUTTONDOWN, 0, 0);
    platform::SendNotifyMessageA(yes, platform::WM_LBUTTONUP, 0, 0);
}

}  // namespace automation
