// The login fill against the bare keystroke delivery: the time from the press of "填写登陆(&Z)" (Command31_Click on
// the main window) until both login fields are confirmed (the handler returns once its own read-back found the
// user name and the password's length in them; the bench then sees the password there too). The fill types the
// user name and sets the password: no key of the password is sent. Against it, the time to type the same user
// name, a Tab and the same password with SendKeys alone into the page, its user-name field focused beforehand,
// until the bench reads the password in its field. Runs alternate, each on a freshly loaded copy of
// the test fixture's reconstruction of the site's login page, served on 127.0.0.1 and shown 1911 pixels wide.
// Usage: login_fill_bench [runs]   (at least 5, default 7)
// Prints one line:
// "login_fill runs=N user_chars=U password_chars=P fill_ms=X fill_min=A fill_max=B handler_ms=H raw_ms=Y raw_min=C
// raw_max=D
//  raw_keys_ms=K"
// (medians in milliseconds; handler_ms is how long Command31_Click itself took: its looks, clicks, keys and
// read-back; fill_ms ends when the bench has also read the password in the field; raw_keys_ms is the delivery
// alone of every key the fill sends, the user name's erase keys and the user name, until the bench reads the user
// name in its field).
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "app/form10.h"
#include "app/main_procedure.h"
#include "fill_bench_support.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/send_keys.h"
#include "platform/testing/browser.h"
#include "platform/window.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/program_site.h"
#include "tests/support/scratch_dirs.h"
#include "tests/support/wait_until.h"

namespace {

using bench::Clock;
using bench::Eval;
using bench::Ms;
using probe::WaitUntil;

constexpr const char* kUser = "someone8";
constexpr const char* kPassword = "secret{2025}";

// Past the page's own focus move to its login box, half a second after load: the fill would wait for it.
constexpr int kSettleMs = 700;

bool Load(platform::WebBrowser& browser, const std::string& url) { return bench::Load(browser, url, kSettleMs); }

// Polls the page until the password field holds the password; the time when it was first seen there.
std::optional<Clock::time_point> PasswordLanded(platform::WebBrowser& browser) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        const std::optional<std::string> value = Eval(browser, "document.getElementById('J-password').value");
        if (!value) return std::nullopt;
        if (*value == kPassword) return Clock::now();
    }
    return std::nullopt;
}

int Fail(const char* what) {
    std::fprintf(stderr, "login_fill_bench: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    QTemporaryDir scratch;
    scratch::UseScratchDirectories(scratch);

    // A screen as wide as the user's, so that the maximised window shows the page as the site lays it out.
    if (qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZANTORO_SOURCE_DIR "/tests/fixtures/screen-1920.json");
    platform::Application application(argc, argv, app::kProgramName);
    fixture::Site& site = programsite::Site("/blank.html");

    account::Values().credentials.UserName = kUser;
    account::Values().credentials.UserPassword = kPassword;
    std::vector<std::string> boxes;
    // No start-up sequence: the bench loads its own pages.
    probe::MainWindowUnderTest under([&](const platform::MessageBoxCall& call) { boxes.push_back(call.prompt); });
    app::Form10& window = under.Main();
    if (!window.PageWindow) return Fail("no page window");
    platform::WebBrowser& browser = window.WebBrowser1;
    const std::string login = site.Http("/site/login.html");

    std::vector<double> fill, handler, raw, rawAll;
    for (int run = 0; run < runs; ++run) {
        // The program's login fill, pressed as the user does: the button holds the focus.
        if (!Load(browser, login)) return Fail("login page did not load");
        platform::SetForegroundWindow(window.hWnd());
        window.Command31.SetFocus();
        const auto pressed = Clock::now();
        window.Command31_Click();
        const auto returned = Clock::now();
        const std::optional<Clock::time_point> filled = PasswordLanded(browser);
        if (!filled || !boxes.empty())
            return Fail(boxes.empty() ? "the fill's password never landed" : boxes[0].c_str());
        if (Eval(browser, "document.getElementById('J-userName').value") != kUser)
            return Fail("the fill's user name is wrong");
        fill.push_back(Ms(*filled - pressed));
        handler.push_back(Ms(returned - pressed));

        // The same texts through the keystroke delivery alone, into the focused user-name field.
        if (!Load(browser, login)) return Fail("login page did not load");
        browser.SetFocus();
        Eval(browser, "document.getElementById('J-userName').focus()");
        if (!WaitUntil([&] { return Eval(browser, "document.activeElement.id") == "J-userName"; }, 5000))
            return Fail("the user-name field does not take the focus");
        const auto sent = Clock::now();
        platform::SendKeys(kUser, platform::KeyText::Literal);
        platform::SendKeys("{Tab}");
        platform::SendKeys(kPassword, platform::KeyText::Literal);
        const std::optional<Clock::time_point> typed = PasswordLanded(browser);
        if (!typed) return Fail("the typed password never landed");
        raw.push_back(Ms(*typed - sent));

        // The fill's own keys, the user name's erase keys included, through the delivery alone.
        if (!Load(browser, login)) return Fail("login page did not load");
        browser.SetFocus();
        Eval(browser, "document.getElementById('J-userName').focus()");
        if (!WaitUntil([&] { return Eval(browser, "document.activeElement.id") == "J-userName"; }, 5000))
            return Fail("the user-name field does not take the focus");
        const std::string userCount = std::to_string(std::string(kUser).size());
        const auto sentAll = Clock::now();
        platform::SendKeys("{RIGHT " + userCount + "}{BACKSPACE " + userCount + "}");
        platform::SendKeys(kUser, platform::KeyText::Literal);
        std::optional<Clock::time_point> typedAll;
        if (WaitUntil([&] { return Eval(browser, "document.getElementById('J-userName').value") == kUser; }, 10000))
            typedAll = Clock::now();
        if (!typedAll) return Fail("the typed user name never landed");
        rawAll.push_back(Ms(*typedAll - sentAll));
    }

    std::printf(
        "login_fill runs=%d user_chars=%zu password_chars=%zu fill_ms=%.1f fill_min=%.1f fill_max=%.1f handler_ms=%.1f "
        "raw_ms=%.1f raw_min=%.1f raw_max=%.1f raw_keys_ms=%.1f\n",
        runs, std::string(kUser).size(), std::string(kPassword).size(), bench::Median(fill),
        *std::min_element(fill.begin(), fill.end()), *std::max_element(fill.begin(), fill.end()),
        bench::Median(handler), bench::Median(raw), *std::min_element(raw.begin(), raw.end()),
        *std::max_element(raw.begin(), raw.end()), bench::Median(rawAll));
    std::fflush(stdout);
    window.ExitRequested = true;
    for (platform::Form* form : platform::Forms()) platform::Unload(*form);
    probe::ProcessEventsFor(200);  // the unloaded window's browser goes before the process does
    return 0;
}
