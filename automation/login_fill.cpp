#include <cstdint>
#include <string>

#include "account/account_values.h"
#include "automation/login_fill.h"
#include "automation/page_click.h"
#include "platform/form.h"
#include "platform/hosts.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/send_keys.h"
#include "platform/trim.h"

namespace automation {

namespace {

constexpr const char* kNotOnSite = "当前页面不属于售票网站，为保护您的密码，没有填写。";

// A value's length as the 16-bit count the erase keys use; longer values are an overflow, as any 16-bit count.
std::int16_t Count(const std::string& value) {
    const std::size_t units = platform::ToUtf16(value).size();
    if (units > 32767) throw platform::Error(platform::err::Overflow, "Overflow");
    return static_cast<std::int16_t>(units);
}

void Send(const std::string& notation) { platform::SendKeys(notation, platform::KeyText::Notation); }
void Type(const std::string& value) { platform::SendKeys(value, platform::KeyText::Literal); }

}  // namespace

LoginFillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                          const std::vector<std::string>& siteHosts) {
    const auto onSite = [&] { return platform::UrlOnHosts(pageBrowser.LocationURL(), siteHosts); };
    try {
        const account::AccountValues& values = account::Values();
        const std::int16_t nameCount = Count(values.UserName);
        const std::int16_t passwordCount = Count(values.UserPassword);
        if (platform::TrimSpaces(values.UserName).empty() || platform::TrimSpaces(values.UserPassword).empty())
            return {LoginFillResult::Outcome::NeedsAccount, {}};
        // The keys land in whatever the page browser shows: the password goes to the ticketing site only.
        if (!onSite()) return {LoginFillResult::Outcome::Failed, kNotOnSite};

        PageClick(pageWindow);
        Send("{Tab}");
        Send("{Tab}");
        Send("{RIGHT " + std::to_string(nameCount) + "}");
        Send("{BACKSPACE " + std::to_string(nameCount) + "}");
        Type(values.UserName);
        platform::DoEvents();
        if (!pageBrowser.Parent().IsLoaded()) return {LoginFillResult::Outcome::Stopped, {}};
        // The yield let the page go on; it may have left the site meanwhile.
        if (!onSite()) return {LoginFillResult::Outcome::Failed, kNotOnSite};
        Send("{Tab}");
        Send("{RIGHT " + std::to_string(passwordCount) + "}");
        Send("{BACKSPACE " + std::to_string(passwordCount) + "}");
        Type(values.UserPassword);
        platform::DoEvents();
        if (!pageBrowser.Parent().IsLoaded()) return {LoginFillResult::Outcome::Stopped, {}};
        Send("{Tab}");
        return {LoginFillResult::Outcome::Typed, {}};
    } catch (const platform::Error& error) {
        return {LoginFillResult::Outcome::Failed, error.Description()};
    } catch (const std::exception& error) {
        return {LoginFillResult::Outcome::Failed, error.what()};
    }
}

}  // namespace automation
