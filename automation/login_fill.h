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
// Types the saved account into the login form: a look at the page aims a click at each field, and the keys
// follow once the focus is checked; the password goes only into a password field of the site's own page.
LoginFillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                          const std::vector<std::string>& siteHosts);

}  // namespace automation
