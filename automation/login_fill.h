// The login fill: the saved account put into the ticketing site's login form.
#pragma once
#include <string>
#include <vector>

#include "account/account_values.h"
#include "automation/page_driver.h"
#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

// Where the account may go: the site's hosts, and its entry page, whose scheme a page may come over besides https.
struct LoginSite {
    std::vector<std::string> hosts;
    std::string entryUrl;
};

// Types the user name into the login form and sets the password into its field: a look at the page aims a click
// at each field, and the user name's keys follow once the focus is checked; the password is set, never typed, and
// only into a password field of the site's own page. The caller shows the message, or opens the dialog.
FillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                     const account::Credentials& values, const LoginSite& site, const FillStop* stop = nullptr);

}  // namespace automation
