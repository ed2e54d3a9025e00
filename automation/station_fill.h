// The aimed station fill: clicks into each station box of the query page, types the texts that the site's
// suggestion list may know the saved station by, and confirms the list's line that is exactly the saved name.
#pragma once
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

struct StationFillResult {
    enum class Outcome {
        NoTarget,  // the page has no departure box: nothing was done, the fixed route is the caller's to run
        Filled,    // every box with a saved station was filled, or left empty for a station the list lacks
        Failed,    // stopped: error says why
        Stopped,   // the page browser's window was unloaded while the fill yielded; nothing more was typed
    } outcome = Outcome::NoTarget;
    std::vector<std::string> notFound;  // saved names that no text found (their boxes left empty), departure first
    std::string error;
};

StationFillResult AimedStationFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                                   const std::string& from, const std::string& to);

// Pure: the message that names the stations the list did not hold; empty when there are none.
std::string NotFoundMessage(const std::vector<std::string>& names);

}  // namespace automation
