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
    // Stopped: the page browser's window was unloaded while the fill yielded; nothing more was typed.
    enum class Outcome { Typed, NeedsAccount, Failed, Stopped } outcome;
    std::string error;  // description, for Failed
};
// Types the saved account into the login form. Needs the page browser to show a page of the site's hosts,
// before it starts and again before the password, so that the password goes nowhere else.
LoginFillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                          const std::vector<std::string>& siteHosts);

void FillQueryStations(platform::HWND pageWindow);
void FillQueryFixed(platform::WebBrowser& pageBrowser);
// The query fill: the station script when QueryMode is 1, the fixed one otherwise, then the working-set trim.
// An error ends it silently, and so does the page browser's window unloading while the fixed script yields.
void QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser);

}  // namespace automation
