// The program's fixed settings: the ticketing site's entry page and hosts, the maker's flag, notice and update
// pages. Each can be pointed elsewhere from the environment (tests, packagers); nothing else reads these variables.
#pragma once
#include <string>
#include <vector>

#include "platform/hosts.h"

namespace app {

struct FixedSettings {
    std::string entryUrl;                // ZANTORO_ENTRY_URL
    // ZANTORO_SITE_HOSTS, comma-separated: each covers its subdomains over https, on the default port or the one
    // it names ("host:port")
    std::vector<std::string> siteHosts;
    std::string flagUrl;                 // ZANTORO_FLAG_URL
    std::string noticeUrl;               // ZANTORO_NOTICE_URL
    std::string updateUrl;               // ZANTORO_UPDATE_URL

    // The site's origins: its hosts over https, and the entry page's own origin.
    platform::SiteOrigins Site() const { return {siteHosts, entryUrl}; }
};

// Pure: the settings given the environment's values (null or empty: the built-in default).
FixedSettings MakeFixedSettings(const char* entryUrl, const char* siteHosts, const char* flagUrl,
                                const char* noticeUrl, const char* updateUrl);
// Read from the environment once, on first use.
const FixedSettings& Settings();

}  // namespace app
