#include "app/fixed_settings.h"

#include <cstdlib>
#include <sstream>

#include "maker_addresses.h"
#include "platform/trim.h"

namespace app {

namespace {

constexpr const char* kEntryUrl = "https://kyfw.12306.cn/otn/resources/login.html";
constexpr const char* kSiteHosts = "12306.cn";

std::string Or(const char* value, const std::string& fallback) { return value && *value ? value : fallback; }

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

FixedSettings MakeFixedSettings(const char* entryUrl, const char* siteHosts, const char* flagUrl, const char* noticeUrl,
                                const char* updateUrl, const MakerAddresses& built) {
    FixedSettings s;
    s.entryUrl = Or(entryUrl, kEntryUrl);
    s.siteHosts = SplitHosts(Or(siteHosts, kSiteHosts));
    if (s.siteHosts.empty()) s.siteHosts = SplitHosts(kSiteHosts);
    s.flagUrl = Or(flagUrl, built.flagUrl);
    s.noticeUrl = Or(noticeUrl, built.noticeUrl);
    s.updateUrl = Or(updateUrl, built.updateUrl);
    return s;
}

MakerAddresses BuiltInMakerAddresses() { return {built::kFlagUrl, built::kNoticeUrl, built::kUpdateUrl}; }

const FixedSettings& Settings() {
    static const FixedSettings settings = MakeFixedSettings(
        std::getenv("ZANTORO_ENTRY_URL"), std::getenv("ZANTORO_SITE_HOSTS"), std::getenv("ZANTORO_FLAG_URL"),
        std::getenv("ZANTORO_NOTICE_URL"), std::getenv("ZANTORO_UPDATE_URL"), BuiltInMakerAddresses());
    return settings;
}

}  // namespace app
