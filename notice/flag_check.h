// The maker's flag page decides whether this run shows the notice popup.
#pragma once
#include <optional>
#include <string>

#include "platform/timer.h"

namespace notice {

// Pure: the flag value for a completed document: "1" when the address is exactly the flag page's and its body
// text, without leading and trailing spaces (U+0020 only), is exactly "1"; otherwise the flag keeps its value.
std::string FlagAfterDocument(const std::string& noticeFlag, const std::string& documentUrl, const std::string& flagUrl,
                              const std::optional<std::string>& bodyText);

// The one tick of the main window's Timer3: disables it, and shows the popup when the flag says so.
void NoticeCheck(platform::Timer& timer3, const std::string& noticeFlag, const std::string& noticeUrl);

}  // namespace notice
