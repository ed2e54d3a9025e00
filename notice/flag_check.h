// The maker's flag page decides whether this run shows the notice popup.
#pragma once
#include <optional>
#include <string>

namespace notice {

// Pure: the flag value for a completed document: "1" when the address is exactly the flag page's and its body
// text, without leading and trailing spaces (U+0020 only), is exactly "1"; otherwise, and when there is no flag page
// (an empty address), the flag keeps its value.
std::string FlagAfterDocument(const std::string& noticeFlag, const std::string& documentUrl, const std::string& flagUrl,
                              const std::optional<std::string>& bodyText);

// The check that the main window's Timer3 makes once (the caller stops the timer first): shows the popup when
// the flag says so and there is a notice page.
void NoticeCheck(const std::string& noticeFlag, const std::string& noticeUrl);

}  // namespace notice
