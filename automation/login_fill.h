// The login fill: the saved account typed into the ticketing site's login form.
#pragma once
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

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

}  // namespace automation
