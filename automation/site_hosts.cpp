/*
 * Decides whether an address lies on one of the site's hosts. HostOf cuts the lowercased address
 * down to its bare host, which OnSiteHosts compares with each listed host; an address that yields
 * no host matches none.
 */
#include <algorithm>
#include <cctype>

#include "automation/fill_scripts.h"

namespace automation {

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The host of an http or https address; empty for anything else.
std::string HostOf(const std::string& url) {
    const std::string lowered = Lower(url);
    std::size_t start;
    if (lowered.rfind("https://", 0) == 0)
        start = 8;
    else if (lowered.rfind("http://", 0) == 0)
        start = 7;
    else
        return {};
    // Browsers read a backslash in such addresses as a slash, so it ends the host too.
    const std::size_t end = lowered.find_first_of("/?#\\", start);
    std::string authority = lowered.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // "site@elsewhere" names elsewhere.
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // Handled before the port is cut, because an IPv6 address has colons of its own: [::1]:8080
    // gives ::1.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        return close == std::string::npos ? std::string{} : authority.substr(1, close - 1);
    }
    if (const std::size_t colon = authority.find(':'); colon != std::string::npos) authority.erase(colon);
    while (!authority.empty() && authority.back() == '.') authority.pop_back();
    return authority;
}

}  // namespace

bool OnSiteHosts(const std::string& url, const std::vector<std::string>& siteHosts) {
    const std::string host = HostOf(url);
    if (host.empty()) return false;
    for (const std::string& candidate : siteHosts) {
        const std::string site = Lower(candidate);
        if (site.empty()) continue;
        if (host == site) return true;
        // The dot keeps the match to real subdomains: for site a.b, x.a.b passes and xa.b does
        // not.
        if (host.size() > site.size() && host.compare(host.size() - site.size(), site.size(), site) == 0 &&
            host[host.size() - site.size() - 1] == '.')
            return true;
    }
    return false;
}

}  // namespace automation
