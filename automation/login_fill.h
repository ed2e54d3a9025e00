// The login fill: the saved account put into the ticketing site's login form.
#pragma once
#include "account/account_values.h"
#include "automation/page_driver.h"
#include "platform/browser.h"
#include "platform/hosts.h"
#include "platform/win32.h"

namespace automation {

// Sets the user name and the password into the login form's fields: a look at the page aims a click at each
// field, and each value is set, never typed, once the focus is checked, into a field of the site's own origin
// (the password only into a password field); a Tab then leaves the password field for the login button. The
// caller shows the message, or opens the dialog.
FillResult LoginFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser, const account::Credentials& values,
                     const platform::SiteOrigins& site, const FillStop* stop = nullptr);

}  // namespace automation
