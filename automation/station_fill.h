// The aimed station fill: clicks into each station box of the query page, types the texts that the site's
// suggestion list may know the saved station by, and confirms the list's line that is exactly the saved name:
// read from the list's markup, or, where that markup is not found, walked to with Down by the widget's behaviour.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "automation/page_driver.h"

namespace automation {

struct StationsFilled {
    FillResult result;           // stations the list did not hold are named in its message, their boxes left empty
    bool bothConfirmed = false;  // each box holds its saved station, confirmed, and its hidden box a code
};
// Nothing when the page has no departure box (the fixed route is the caller's to run); otherwise the fill's
// result.
std::optional<StationsFilled> AimedStationFill(PageDriver& page, const std::string& from, const std::string& to);

// Pure: the message that names the stations the list did not hold; empty when there are none.
std::string NotFoundMessage(const std::vector<std::string>& names);

}  // namespace automation
