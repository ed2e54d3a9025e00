// The one rule for "this address lies on the site": used by the login fill's guard and the certificate prompt.
#pragma once
#include <string>
#include <vector>

namespace platform {

// host is one of hosts or a subdomain of one; case and a final dot do not count. An IP address has no
// subdomains: it matches only itself. An empty entry matches nothing.
bool HostInList(const std::string& host, const std::vector<std::string>& hosts);
// url is an http or https address whose host is in hosts by HostInList.
bool UrlOnHosts(const std::string& url, const std::vector<std::string>& hosts);

}  // namespace platform
