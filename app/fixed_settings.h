// The program's fixed settings: the ticketing site's entry page and hosts, the maker's flag, notice and update
// pages. Each can be pointed elsewhere from the environment (tests, packagers); nothing else reads these variables.
#pragma once
#include <string>
#include <vector>

namespace app {

struct FixedSettings {
    std::string entryUrl;                // ZANTORO_ENTRY_URL
    std::vector<std::string> siteHosts;  // ZANTORO_SITE_HOSTS, comma-separated; a host covers its subdomains
    std::string flagUrl;                 // ZANTORO_FLAG_URL
    std::string noticeUrl;               // ZANTORO_NOTICE_URL
    std::string updateUrl;               // ZANTORO_UPDATE_URL
};

// Pure: the settings given the environment's values (null or empty: the built-in default).
FixedSettings MakeFixedSettings(const char* entryUrl, const char* siteHosts, const char* flagUrl,
                                const char* noticeUrl, const char* updateUrl);
// Read from the environment once, on first use.
const FixedSettings& Settings();

}  // namespace app
