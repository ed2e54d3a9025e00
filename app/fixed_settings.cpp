/*
 * Chooses each setting from an environment value or a built-in default. MakeFixedSettings decides
 * from its arguments alone, so it can be run with any values, and Settings feeds it the real
 * environment and keeps the result. Changes to the variables after that first call have no effect.
 */
#include "app/fixed_settings.h"

#include <cstdlib>
#include <sstream>

#include "platform/trim.h"

namespace app {

namespace {

constexpr const char* kEntryUrl = "https://kyfw.12306.cn/otn/resources/login.html";
constexpr const char* kSiteHosts = "12306.cn";
constexpr const char* kFlagUrl = "https://zantoro.example/flag";
constexpr const char* kNoticeUrl = "https://zantoro.example/notice";
constexpr const char* kUpdateUrl = "https://zantoro.example/update";

// The pointer is tested before its first character because getenv gives null for an unset
// variable.
std::string Or(const char* value, const char* fallback) { return value && *value ? value : fallback; }

std::vector<std::string> SplitHosts(const std::string& list) {
    std::vector<std::string> hosts;
    std::stringstream stream(list);
    std::string host;
    while (std::getline(stream, host, ',')) {
        // Blank pieces are dropped: "a, ,b" gives the two hosts "a" and "b".
        if (std::string trimmed = platform::TrimSpaces(host); !trimmed.empty()) hosts.push_back(std::move(trimmed));
    }
    return hosts;
}

}  // namespace

FixedSettings MakeFixedSettings(const char* entryUrl, const char* siteHosts, const char* flagUrl,
                                const char* noticeUrl, const char* updateUrl) {
    FixedSettings s;
    s.entryUrl = Or(entryUrl, kEntryUrl);
    s.siteHosts = SplitHosts(Or(siteHosts, kSiteHosts));
    // A value such as " , " is not empty, so Or keeps it, yet it splits into no host; the default
    // list then steps in and siteHosts is not left empty.
    if (s.siteHosts.empty()) s.siteHosts = SplitHosts(kSiteHosts);
    s.flagUrl = Or(flagUrl, kFlagUrl);
    s.noticeUrl = Or(noticeUrl, kNoticeUrl);
    s.updateUrl = Or(updateUrl, kUpdateUrl);
    return s;
}

const FixedSettings& Settings() {
    static const FixedSettings settings =
        MakeFixedSettings(std::getenv("ZANTORO_ENTRY_URL"), std::getenv("ZANTORO_SITE_HOSTS"),
                          std::getenv("ZANTORO_FLAG_URL"), std::getenv("ZANTORO_NOTICE_URL"),
                          std::getenv("ZANTORO_UPDATE_URL"));
    return settings;
}

}  // namespace app
