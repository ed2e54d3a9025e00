// The keystroke scripts that fill the ticketing site's login and query forms.
#pragma once
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

// The page click: left press and release posted to the page window at client point (537, 44).
void PageClick(platform::HWND pageWindow);

// Pure: whether url lies on one of the hosts (a host covers its subdomains).
bool OnSiteHosts(const std::string& url, const std::vector<std::string>& siteHosts);

// What the login fill did; the caller shows errors and opens the dialog.
struct LoginFillResult {
    enum class Outcome { Typed, NeedsAccount, Failed } outcome;
    std::string error;  // description, for Failed
};
// Types the saved account into the login form. Needs the page browser to show a page of the site's hosts,
// before it starts and again before the password, so that the password goes nowhere else.
LoginFillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                          const std::vector<std::string>& siteHosts);

// The fixed station route: the page click, two Tabs, each station code followed by Enter.
void FillQueryStations(platform::HWND pageWindow);
void FillQueryFixed(platform::WebBrowser& pageBrowser);
// The query fill: when QueryMode is 1 the aimed station fill, or the fixed station route on a page without the
// station boxes; the fixed script otherwise; then the working-set trim. Returns what to tell the user: the
// stations the page's list lacks, or why the aimed fill stopped; empty when all went well. An error of the
// fixed scripts ends it silently.
std::string QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser);

}  // namespace automation
