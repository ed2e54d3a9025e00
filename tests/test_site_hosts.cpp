// The host rule: which addresses belong to the ticketing site, by their own host alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts.h"

namespace {

// Passes literal addresses and a host list to platform::UrlOnHosts and compares each verdict,
// first for names under a domain, then for an empty list, an IPv6 literal and purely numeric
// hosts.
TEST(SiteHosts, AnAddressIsOnTheSiteOnlyByItsOwnHost) {
    const std::vector<std::string> site = {"12306.cn", "127.0.0.1"};
    // Suffixes count only at a dot: kyfw.12306.cn matches 12306.cn, evil12306.cn does not. Letter
    // case, port and a trailing dot make no difference, but the scheme does, so the ftp row is
    // false.
    const struct {
        const char* url;
        bool on;
    } cases[] = {
        {"https://kyfw.12306.cn/otn/resources/login.html", true},
        {"https://12306.cn/", true},
        {"HTTPS://KYFW.12306.CN/", true},
        {"https://kyfw.12306.cn.:443/", true},
        {"http://127.0.0.1:8080/login.html?x=1", true},
        {"https://12306.cn.example.com/", false},
        {"https://evil12306.cn/", false},
        {"https://12306.cn@example.com/", false},
        {"https://example.com/?12306.cn", false},
        {"https://example.com/#https://12306.cn/", false},
        {"https://example.com\\@12306.cn", false},
        {"ftp://12306.cn/", false},
        {"file:///12306.cn", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::UrlOnHosts(c.url, site), c.on) << c.url;
    EXPECT_FALSE(platform::UrlOnHosts("https://12306.cn/", {}));
    // The list entry carries no brackets, though the address needs them around an IPv6 host.
    EXPECT_TRUE(platform::UrlOnHosts("http://[::1]:9/", {"::1"}));
    // An address is no subdomain of anything: the address 10.1.2.3 is not on the host 1.2.3.
    const std::vector<std::string> numeric = {"1.2.3", "0.0.1"};
    const struct {
        const char* url;
        bool on;
    } addresses[] = {
        {"http://10.1.2.3/", false},
        {"https://10.1.2.3:8443/login", false},
        {"http://127.0.0.1/", false},
        {"http://a.1.2.3/", true},
    };
    for (const auto& c : addresses) EXPECT_EQ(platform::UrlOnHosts(c.url, numeric), c.on) << c.url;
}

}  // namespace
