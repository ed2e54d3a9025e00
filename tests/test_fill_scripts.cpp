// The login and query fills: the exact sends, yields and pauses of each script, recorded, and the same scripts
// through the real browser into the fixture site's forms.
#include <gtest/gtest.h>

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "account/form1.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "automation/login_fill.h"
#include "automation/page_click.h"
#include "automation/query_fill.h"
#include "platform/forms.h"
#include "platform/hosts.h"
#include "platform/msgbox.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/program_site.h"

namespace {

using app::Form10;
using Lines = std::vector<std::string>;

fixture::Site& Site() { return programsite::Site("/blank.html"); }

account::Form1* OpenSettingsDialog() {
    for (platform::Form* form : platform::Forms())
        if (auto* dialog = dynamic_cast<account::Form1*>(form)) return dialog;
    return nullptr;
}

// What reached the page: the posted clicks and the keys, leaving out yields, pauses and focus changes.
Lines PostsAndKeys(const Lines& trace) {
    Lines result;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(result), [](const std::string& line) {
        return line.rfind("post ", 0) == 0 || line.rfind("keys ", 0) == 0 || line.rfind("text ", 0) == 0 ||
               line.rfind("secret ", 0) == 0;
    });
    return result;
}

std::string QueryValue(const std::string& value) {
    return QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
}

class FillScripts : public ::testing::Test {
protected:
    void SetUp() override {
        Site();
        account::Values() = {};
        window_.emplace([this](const platform::MessageBoxCall& call) { boxes.push_back(call); });
        main = &window_->Main();
        ASSERT_NE(main->PageWindow, 0u);
    }
    void TearDown() override {
        platform::seams::StopTrace();
        window_.reset();
        account::Values() = {};
    }

    // A page of the site, loaded and done with, so that no completed navigation's trim falls into a recording.
    void Settle() { Open(Site().Http("/blank.html")); }
    void Open(const std::string& url) {
        main->WebBrowser1.Navigate(url);
        ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
        probe::ProcessEventsFor(200);  // a click that follows a load too closely can be lost
    }
    std::string Eval(const std::string& js) { return probe::Eval(main->WebBrowser1, js); }
    std::string Post(platform::UINT msg, platform::WPARAM w) const {
        return "post " + std::to_string(main->PageWindow) + " " + std::to_string(msg) + " " + std::to_string(w) +
               " 2884121";
    }

    // Presses the button through its handler while recording. When the settings dialog is expected, it is
    // closed from inside its modal loop once it shows.
    Lines Record(void (Form10::*handler)(), bool expectDialog = false) {
        dialogOpened = dialogModal = false;
        bool returned = false;
        platform::seams::StartTrace();
        if (expectDialog)
            QTimer::singleShot(0, [this, &returned] {
                if (!probe::WaitUntil([] { return OpenSettingsDialog() != nullptr; }, 10000)) return;
                dialogOpened = true;
                dialogModal = !returned;  // the handler waits in the dialog's own loop
                probe::ProcessEventsFor(100);
                platform::Unload(*OpenSettingsDialog());
            });
        (main->*handler)();
        returned = true;
        dialogOpened = dialogOpened || OpenSettingsDialog() != nullptr;
        probe::ProcessEventsFor(200);  // whatever is still queued is delivered, and would be recorded
        return platform::seams::StopTrace();
    }

    std::optional<probe::MainWindowUnderTest> window_;
    Form10* main = nullptr;
    std::vector<platform::MessageBoxCall> boxes;
    bool dialogOpened = false;
    bool dialogModal = false;
};

TEST_F(FillScripts, LoginFillSendsTheTextsInOrderOnAPageShapedForTheClickAndTheTabs) {
    const struct {
        const char* user;
        const char* password;
        const char* nameCount;
        const char* passwordCount;
    } cases[] = {
        {"someone8", "pass", "8", "4"},
        {"张三", "p{w}}", "2", "5"},    // characters, not bytes; braces go as typed text
        {" padded ", " pw", "8", "3"},  // untrimmed: counted and typed with their spaces
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The login form in a frame of the page's own origin: the look finds no field, the fixed route runs.
        Open(Site().Http("/fixed_route/framed-login.html"));
        account::Values().credentials.UserName = c.user;
        account::Values().credentials.UserPassword = c.password;
        const Lines trace = Record(&Form10::Command31_Click);
        // The user name and the password are set where the Tabs put the focus, never typed: the recording shows
        // them by their lengths alone. The last Tab leaves the password field.
        const Lines expected = {Post(513, 1),
                                Post(514, 0),
                                "keys {Tab}",
                                "keys {Tab}",
                                std::string("keys {RIGHT ") + c.nameCount + "}",
                                std::string("keys {BACKSPACE ") + c.nameCount + "}",
                                "keys {Tab}",
                                "keys {Tab}"};
        EXPECT_EQ(PostsAndKeys(trace), expected);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string("look username ") + c.nameCount), 1)
            << ::testing::PrintToString(trace);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), std::string("look password ") + c.passwordCount), 1)
            << ::testing::PrintToString(trace);
        EXPECT_FALSE(dialogOpened);
        EXPECT_TRUE(boxes.empty()) << boxes.front().prompt;
    }
}

TEST_F(FillScripts, EmptyOrAllSpaceAccountOpensTheSettingsDialogAndTypesNothing) {
    Open(Site().Http("/blank.html"));
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"", "pass"}, {"someone", ""}, {"   ", "pass"}, {"someone", " "}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.user + "] [" + c.password + "]");
        account::Values().credentials.UserName = c.user;
        account::Values().credentials.UserPassword = c.password;
        const Lines trace = Record(&Form10::Command31_Click, true);
        EXPECT_TRUE(dialogOpened);
        EXPECT_TRUE(dialogModal);
        EXPECT_EQ(PostsAndKeys(trace), Lines{});
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FillScripts, OverlongValueStopsWithTheOverflowMessageBeforeAnythingIsPosted) {
    Open(Site().Http("/blank.html"));
    const std::string overlong(40000, 'x');
    for (const auto& [user, password] :
         {std::pair{std::string("someone"), overlong}, std::pair{overlong, std::string("pw")},
          std::pair{std::string(32768, ' '), std::string("pw")}}) {
        SCOPED_TRACE(user.size());
        boxes.clear();
        account::Values().credentials.UserName = user;
        account::Values().credentials.UserPassword = password;
        const Lines trace = Record(&Form10::Command31_Click);
        EXPECT_EQ(PostsAndKeys(trace), Lines{});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].prompt, "Overflow");
        EXPECT_EQ(boxes[0].title, platform::AppTitle());
        EXPECT_FALSE(dialogOpened);  // the counts come before the emptiness test, so all spaces overflow too
    }
    // 32,767 characters still count: the fill goes on to the page (which holds no login form).
    boxes.clear();
    account::Values().credentials.UserName = "someone";
    account::Values().credentials.UserPassword = std::string(32767, 'x');
    const Lines trace = Record(&Form10::Command31_Click);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].prompt, "Overflow");
    EXPECT_EQ(PostsAndKeys(trace).front(), Post(513, 1));
}

TEST_F(FillScripts, LoginFillTypesNothingWhenThePageIsNotOnTheSite) {
    account::Values().credentials.UserName = "someone";
    account::Values().credentials.UserPassword = "secret";
    // Before any page (about:blank), and on a page of another host serving the same login form.
    for (const std::string& url : {std::string(), Site().Http("/fixed_route/login.html", "localhost")}) {
        SCOPED_TRACE(url);
        if (!url.empty()) Open(url);
        boxes.clear();
        const Lines trace = Record(&Form10::Command31_Click);
        EXPECT_EQ(PostsAndKeys(trace), Lines{});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].prompt.find("售票网站"), std::string::npos) << boxes[0].prompt;
        EXPECT_EQ(boxes[0].title, platform::AppTitle());
        EXPECT_EQ(boxes[0].icon, 0);
        EXPECT_FALSE(dialogOpened);
    }
    EXPECT_EQ(Eval("document.getElementById('username').value + '|' + document.getElementById('password').value"), "|");
}

TEST_F(FillScripts, LoginFillStopsWhenThePageLeftTheSiteWhileItWaited) {
    Open(Site().Http("/fixed_route/login.html"));
    account::Values().credentials.UserName = "someone";
    account::Values().credentials.UserPassword = "secret";
    // The page goes to another host while the fill waits for its first look.
    const std::string elsewhere = Site().Http("/fixed_route/login.html", "localhost");
    bool left = false;
    QTimer::singleShot(0, [&] {
        main->WebBrowser1.Navigate(elsewhere);
        left = probe::WaitForLoad(main->WebBrowser1, elsewhere);
    });
    platform::seams::StartTrace();
    main->Command31_Click();
    probe::ProcessEventsFor(200);
    const Lines trace = PostsAndKeys(platform::seams::StopTrace());
    ASSERT_TRUE(left);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("secret", 0) == 0; }),
              0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].prompt.find("售票网站"), std::string::npos) << boxes[0].prompt;
    EXPECT_EQ(Eval("document.getElementById('password').value"), "");
}

// On a page without the station boxes, after one look for them, the fixed route runs.
TEST_F(FillScripts, StationScriptClicksTabsAndTypesBothCodesWithoutYielding) {
    Settle();
    const struct {
        const char* from;
        const char* to;
        Lines between;  // what comes after the click and the two Tabs
    } cases[] = {
        {"深圳", "北京", {"text S圳", "sleep 1", "keys {Enter}", "text BJ", "sleep 1", "keys {Enter}", "trim"}},
        {"上海虹桥",
         "龙家营（秦皇岛）",
         {"text SHQ", "sleep 1", "keys {Enter}", "text LJ）", "sleep 1", "keys {Enter}", "trim"}},
        {"", "", {"sleep 1", "keys {Enter}", "sleep 1", "keys {Enter}", "trim"}},  // nothing typed between the Enters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        account::Values().queryMode = {1};
        account::Values().route.FromStation = c.from;
        account::Values().route.ToStation = c.to;
        // The date and the press are for the site's own query page only: this route types the codes alone.
        account::Values().route.Date = {account::TravelDate::Kind::DaysAhead, 1, {}};
        account::Values().route.QueryAfterFill = true;
        Lines expected = {"look element #fromStationText", Post(513, 1), Post(514, 0), "keys {Tab}", "keys {Tab}"};
        expected.insert(expected.end(), c.between.begin(), c.between.end());
        EXPECT_EQ(Record(&Form10::Command32_Click), expected);
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dialogOpened);
}

TEST_F(FillScripts, EveryOtherQueryModeRunsTheFixedScript) {
    Settle();
    account::Values().route.FromStation = "深圳";
    account::Values().route.ToStation = "北京";
    account::Values().route.Date = {account::TravelDate::Kind::DaysAhead, 1, {}};  // the fixed script types no date
    account::Values().route.QueryAfterFill = true;
    const std::string focus = "focus " + std::to_string(main->WebBrowser1.hWnd());
    const Lines expected = {focus,   "keys bj",      "yield",        "keys {DOWN}", "yield", "keys {DOWN}",
                            "yield", "keys {Enter}", "yield",        "keys wl",     "yield", "keys {DOWN}",
                            "yield", "keys {DOWN}",  "keys {Enter}", "trim"};
    for (std::int16_t mode : {0, 2, 7, -1}) {
        SCOPED_TRACE(mode);
        account::Values().queryMode = {mode};
        EXPECT_EQ(Record(&Form10::Command32_Click), expected);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FillScripts, AnErrorInTheQueryFillEndsItSilentlyWithoutTheTrim) {
    Settle();
    // A page browser that cannot take the focus fails the fixed script's first step.
    account::Values().queryMode = {0};
    main->WebBrowser1.SetEnabled(false);
    EXPECT_EQ(Record(&Form10::Command32_Click), Lines{});
    main->WebBrowser1.SetEnabled(true);
    main->Hide();
    EXPECT_EQ(Record(&Form10::Command32_Click), Lines{});
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dialogOpened);
    // The same press with the browser able to take the focus runs to the trim.
    main->Show();
    EXPECT_EQ(Record(&Form10::Command32_Click).back(), "trim");
}

// A press and release of the button's window: its Click handler runs as a user's click would run it.
void Press(platform::CommandButton& button) {
    platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONUP, 0, 0);
}

// The tray's "退出" while a fill yields: the fill stops with its window, sends nothing more, shows nothing, and
// touches nothing of the window that went.
TEST_F(FillScripts, AFillWhoseWindowUnloadsDuringItsYieldStopsThere) {
    const struct {
        const char* fill;
        std::function<void(Form10&)> press;
        std::int16_t queryMode;
        const char* exitAfter;  // the window unloads at the first yield after this line
        Lines sent;             // keys and yields, the yield being the last
    } cases[] = {
        // The aimed login fill: a yield after its click into the field, the erase keys and a yield, then the user
        // name set and a yield.
        {"login",
         [](Form10& f) { Press(f.Command31); },
         0,
         "look username 7",
         {"yield", "keys {RIGHT 7}", "keys {BACKSPACE 7}", "yield", "look username 7", "yield"}},
        {"fixed query", [](Form10& f) { Press(f.Command32); }, 0, "keys bj", {"keys bj", "yield"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        if (!main) {
            SetUp();
            if (HasFatalFailure()) return;
        }
        Open(Site().Http("/fixed_route/login.html"));
        account::Values().credentials.UserName = "someone";
        account::Values().credentials.UserPassword = "secret";
        account::Values().queryMode = {c.queryMode};
        bool exitPosted = false, armed = false;
        platform::seams::StartTrace();
        platform::seams::SetTraceObserver([&](const std::string& line) {
            if (line == c.exitAfter) armed = true;
            if (line != "yield" || !armed || exitPosted) return;
            exitPosted = true;
            QTimer::singleShot(0, [] { platform::seams::Choose(Form10::MainWindow()->mnuExit); });
        });
        c.press(*main);
        platform::seams::SetTraceObserver(nullptr);
        // What the fill sent, without the presses that started it. A wait may yield more than once while the
        // page is slow to answer: yields in a row count as one.
        Lines sent;
        for (const std::string& line : platform::seams::StopTrace())
            if ((line == "yield" && (sent.empty() || sent.back() != "yield")) || line.rfind("keys ", 0) == 0 ||
                line.rfind("text ", 0) == 0 || line.rfind("secret ", 0) == 0 || line.rfind("look username", 0) == 0 ||
                line.rfind("look password", 0) == 0)
                sent.push_back(line);
        EXPECT_EQ(sent, c.sent);
        EXPECT_TRUE(platform::Forms().empty());
        EXPECT_TRUE(boxes.empty());
        main = nullptr;
        probe::ProcessEventsFor(100);  // the window's memory goes now
    }
}

// --- Through the real browser into the fixture site's forms.

TEST_F(FillScripts, LoginFillPutsTheAccountIntoTheLoginFields) {
    const struct {
        const char* user;
        const char* password;
        bool prefilled;  // the fields already hold these values from an earlier fill
    } cases[] = {
        {"someone8", "pass", false},
        {"张三", "p{w}}x", false},
        {"someone8", "pass", true},
        {"张三", "{RIGHT 9}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password + (c.prefilled ? " over the same" : ""));
        account::Values().credentials.UserName = c.user;
        account::Values().credentials.UserPassword = c.password;
        std::string url = Site().Http("/fixed_route/login.html");
        if (c.prefilled) url += "?user=" + QueryValue(c.user) + "&pass=" + QueryValue(c.password);
        Open(url);
        if (c.prefilled) {
            ASSERT_EQ(Eval("document.getElementById('password').value"), c.password);
        }
        main->Command31.SetFocus();  // as the user's click on the button leaves it: the page click takes it over
        main->Command31_Click();
        const std::string want = std::string(c.user) + "|" + c.password;
        const std::string js =
            "document.getElementById('username').value + '|' + document.getElementById('password').value";
        EXPECT_TRUE(probe::WaitUntil([&] { return Eval(js) == want; }, 5000)) << Eval(js);
        // The last Tab leaves the password field for what follows it.
        probe::ProcessEventsFor(100);
        EXPECT_EQ(Eval("document.activeElement.id"), "next") << Eval("window.focused.join(',')");
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FillScripts, StationScriptTypesBothCodesIntoTheQueryBoxes) {
    const struct {
        const char* from;
        const char* to;
        const char* fromCode;
        const char* toCode;
    } cases[] = {{"北京", "上海虹桥", "BJ", "SHQ"}, {"深圳", "乌拉特前旗", "S圳", "WLQ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        account::Values().queryMode = {1};
        account::Values().route.FromStation = c.from;
        account::Values().route.ToStation = c.to;
        Open(Site().Http("/fixed_route/query.html"));
        main->Command32.SetFocus();
        main->Command32_Click();
        const std::string want = std::string("[{\"box\":\"from\",\"value\":\"") + c.fromCode +
                                 "\"},{\"box\":\"to\",\"value\":\"" + c.toCode + "\"}]";
        EXPECT_TRUE(probe::WaitUntil([&] { return Eval("JSON.stringify(window.entered)") == want; }, 5000))
            << Eval("JSON.stringify(window.entered)");
    }
}

TEST_F(FillScripts, FixedScriptTypesIntoTheFocusedBoxOfThePage) {
    for (std::int16_t mode : {0, 2, 7}) {
        SCOPED_TRACE(mode);
        account::Values().queryMode = {mode};
        account::Values().route.FromStation = "深圳";  // not used by the fixed script
        Open(Site().Http("/fixed_route/query.html"));
        ASSERT_EQ(Eval("document.activeElement.id"), "from");  // autofocus
        Eval(
            "window.typed = []; document.addEventListener('input', function (e) {"
            " window.typed.push(e.target.id + ':' + e.data); }); true");
        main->Command32.SetFocus();  // the script gives the focus to the page browser itself
        main->Command32_Click();
        const std::string want = "[{\"box\":\"from\",\"value\":\"bj\"},{\"box\":\"to\",\"value\":\"wl\"}]";
        EXPECT_TRUE(probe::WaitUntil([&] { return Eval("JSON.stringify(window.entered)") == want; }, 5000))
            << Eval("JSON.stringify(window.entered)");
        EXPECT_EQ(Eval("window.typed.join(',')"), "from:b,from:j,to:w,to:l");
    }
}

}  // namespace
