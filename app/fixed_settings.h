// The program's fixed settings: the ticketing site's entry page and hosts, the maker's flag, notice and update
// pages. The maker's pages are what the build was given (empty: none, and nothing asks for them). Each can be
// pointed elsewhere from the environment (tests); nothing else reads these variables.
#pragma once
#include <string>
#include <vector>

#include "platform/hosts.h"

namespace app {

struct FixedSettings {
    std::string entryUrl;  // ZANTORO_ENTRY_URL
    // ZANTORO_SITE_HOSTS, comma-separated: each covers its subdomains over https, on the default port or the one
    // it names ("host:port")
    std::vector<std::string> siteHosts;
    std::string flagUrl;    // ZANTORO_FLAG_URL
    std::string noticeUrl;  // ZANTORO_NOTICE_URL
    std::string updateUrl;  // ZANTORO_UPDATE_URL

    // The site's origins: its hosts over https, and the entry page's own origin.
    platform::SiteOrigins Site() const { return {siteHosts, entryUrl}; }
};

struct MakerAddresses {
    std::string flagUrl, noticeUrl, updateUrl;
};
// The maker's addresses this build was given.
MakerAddresses BuiltInMakerAddresses();

// Pure: the settings given the environment's values (null or empty: the built-in one, for the maker's pages
// those given).
FixedSettings MakeFixedSettings(const char* entryUrl, const char* siteHosts, const char* flagUrl, const char* noticeUrl,
                                const char* updateUrl, const MakerAddresses& built);
// Read from the environment once, on first use.
const FixedSettings& Settings();

}  // namespace app
