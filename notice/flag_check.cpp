#include "notice/flag_check.h"

#include "notice/form3.h"
#include "platform/trim.h"

namespace notice {

std::string FlagAfterDocument(const std::string& noticeFlag, const std::string& documentUrl, const std::string& flagUrl,
                              const std::optional<std::string>& bodyText) {
    if (flagUrl.empty() || documentUrl != flagUrl) return noticeFlag;
    if (!bodyText) return noticeFlag;
    // Only U+0020 counts: a tab or a line break around the "1" makes it another answer.
    if (platform::TrimSpaces(*bodyText) == "1") return "1";
    return noticeFlag;
}

void NoticeCheck(const std::string& noticeFlag, const std::string& noticeUrl) {
    // A build without a notice page has nothing to show, whatever the flag says.
    if (noticeFlag == "1" && !noticeUrl.empty()) ShowNoticePopup(noticeUrl);
}

}  // namespace notice
