// A small web site served by the tests themselves on 127.0.0.1, over HTTP and HTTPS (an untrusted test
// certificate, so that the browser raises a certificate error), with the pages the program's tests need.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

class Site {
public:
    Site();  // listens on free ports of 127.0.0.1 at once
    ~Site();
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;

    // "http://127.0.0.1:PORT" + path; host may be changed to "localhost" for a host outside the site.
    std::string Http(const std::string& path, const std::string& host = "127.0.0.1") const;
    std::string Https(const std::string& path, const std::string& host = "127.0.0.1") const;

    // Body text served at /flag.
    void SetFlagBody(const std::string& body);
    // Paths (with query) requested so far, in order.
    std::vector<std::string> Requests() const;
    // When the first request for target (path with query) after the given moment arrived, if one did.
    std::optional<std::chrono::steady_clock::time_point> RequestedAfter(
        const std::string& target, std::chrono::steady_clock::time_point since) const;
    // The value of a header (name in any case) in the latest request for target (path with query); empty
    // when there was no such request or it had no such header.
    std::string Header(const std::string& target, const std::string& name) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace fixture
