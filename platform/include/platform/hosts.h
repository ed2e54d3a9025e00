// The one rule for "this page is the site's": used by the login fill's checks and by the security prompts.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The site as origins, since a page's rights follow its origin, not its host name alone: each of hosts (or a
// subdomain of one) over https on the default port, or on the port an entry names ("host:port",
// "[v6-address]:port"); and the entry page's own scheme, host and port.
struct SiteOrigins {
    std::vector<std::string> hosts;
    std::string entryUrl;
};

// host is one of hosts or a subdomain of one; case and a final dot do not count. An IP address has no
// subdomains: it matches only itself. An empty entry matches nothing. A port an entry names is ignored here.
bool HostInList(const std::string& host, const std::vector<std::string>& hosts);
// url is an http or https address whose host is in hosts by HostInList, on whatever port.
bool UrlOnHosts(const std::string& url, const std::vector<std::string>& hosts);
// url (an address, or an origin "scheme://host[:port]") is of one of the site's origins.
bool UrlOnSite(const std::string& url, const SiteOrigins& site);

}  // namespace platform
