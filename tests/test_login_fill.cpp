// The login fill on the site's login page (the fixture's reconstruction), through the real program
// and browser: aimed clicks at both page widths, the half second after load, frames of another origin, an
// untrusted certificate, a pop-up, the fixed route on a page shaped for it, and the result's read-back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "automation/login_checks.h"
#include "automation/login_fill.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/send_keys.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/press.h"
#include "tests/support/program_site.h"
#include "tests/support/trace_checks.h"

namespace {

using app::Form10;
using Lines = std::vector<std::string>;

constexpr const char* kUser = "someone8";
constexpr const char* kPassword = "pa{ss}w0rd";

fixture::Site& Site() { return programsite::Site("/blank.html"); }

class LoginFill : public ::testing::Test {
protected:
    void SetUp() override {
        Site();
        account::Values() = {};
        account::Values().credentials.UserName = kUser;
        account::Values().credentials.UserPassword = kPassword;
        platform::SetPromptSite(app::Settings().Site());
        window_.emplace([this](const platform::MessageBoxCall& call) { boxes.push_back(call.prompt); });
        main = &window_->Main();
        main->Timer1.SetEnabled(false);  // prompts are answered by the test's own ticks
        main->Timer2.SetEnabled(false);
        probe::ProcessEventsFor(100);
        main->PageWindow = main->GetBrowserWindow(main->hWnd());
        ASSERT_NE(main->PageWindow, 0u);
    }
    void TearDown() override {
        window_.reset();
        account::Values() = {};
    }

    // The page browser's width in pixels: the main window maximised on the 1920-pixel screen, or of the
    // outer width that gives the wanted page width.
    void PageWidth(int width) {
        QWidget* window = platform::seams::WidgetOf(main->hWnd());
        if (width >= 1900) {
            main->SetWindowState(platform::WindowState::Maximized);
        } else {
            main->SetWindowState(platform::WindowState::Normal);
            window->resize(width + 9, 900);
            probe::ProcessEventsFor(100);
            // The control is narrower than the window by a rounded number of twips: the remainder once measured.
            const int page = platform::seams::WidgetOf(main->WebBrowser1.hWnd())->width();
            window->resize(window->width() + width - page, 900);
        }
        probe::ProcessEventsFor(100);
    }
    int ViewportWidth() { return std::stoi(Eval("String(window.innerWidth)")); }

    void Open(const std::string& url, int settleMs = 700) {
        main->WebBrowser1.Navigate(url);
        ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
        probe::ProcessEventsFor(settleMs);  // past the page's own focus move, unless a test means to meet it
    }
    std::string Eval(const std::string& js) { return probe::Eval(main->WebBrowser1, js); }
    std::string Fields() {
        return Eval(
            "document.querySelector('#J-userName, .field').value + '|' + document.querySelectorAll('.field')[1].value");
    }

    // Presses the button the way the user does: the button takes the focus, then its handler runs.
    Lines Press() {
        boxes.clear();
        platform::SetForegroundWindow(main->hWnd());  // the user's click on the button activates the window
        main->Command31.SetFocus();
        platform::seams::StartTrace();
        main->Command31_Click();
        probe::ProcessEventsFor(200);
        return platform::seams::StopTrace();
    }

    // Not in a trace or a message, and never a key of it: the password is set, not typed.
    void ExpectNoPasswordIn(const Lines& trace) {
        for (const std::string& line : trace) {
            EXPECT_EQ(line.find("w0rd"), std::string::npos) << line;
            EXPECT_NE(line.rfind("secret", 0), 0u) << line;
        }
        for (const std::string& box : boxes) EXPECT_EQ(box.find("w0rd"), std::string::npos) << box;
    }
    std::string PasswordType() { return Eval("document.getElementById('J-password').type"); }

    std::optional<probe::MainWindowUnderTest> window_;
    Form10* main = nullptr;
    std::vector<std::string> boxes;
};

const std::string kFilled = std::string(kUser) + "|" + kPassword;

TEST_F(LoginFill, FillsTheSiteLoginPageAtBothWidthsWithAndWithoutBanners) {
    for (int width : {1911, 1591}) {
        for (const char* banners : {"1", "0"}) {
            SCOPED_TRACE(std::to_string(width) + " banners=" + banners);
            PageWidth(width);
            Open(Site().Http(std::string("/site/login.html?banners=") + banners));
            ASSERT_NEAR(ViewportWidth(), width, 2);
            const Lines trace = Press();
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_EQ(Fields(), kFilled);
            EXPECT_EQ(Eval("location.pathname"), "/site/login.html");  // the logo link was never clicked
            EXPECT_EQ(Eval("document.activeElement.id"), "J-login");   // the Tab after the password, as before
            ExpectNoPasswordIn(trace);
            EXPECT_EQ(std::count(trace.begin(), trace.end(), "look password 10"), 1) << ::testing::PrintToString(trace);
        }
    }
}

TEST_F(LoginFill, PressedWithinTheHalfSecondAfterLoadStillFills) {
    for (int delayMs : {0, 350, 480}) {
        SCOPED_TRACE(delayMs);
        Open(Site().Http("/site/login.html"), delayMs);
        Press();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(Fields(), kFilled);
        EXPECT_EQ(Eval("String(window.boxFocused)"), "true");  // the page's own move came and went
    }
}

TEST_F(LoginFill, WithoutTheSiteIdsTheFieldsAreFoundByTheirKind) {
    Open(Site().Http("/site/login.html?ids=0"));
    Press();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Fields(), kFilled);
}

TEST_F(LoginFill, NothingOfTheAccountReachesAFrameOfAnotherOrigin) {
    const struct {
        const char* frame;
        const char* fields;  // what the two fields hold afterwards
        bool message;
    } cases[] = {
        {"over", "|", true},           // the frame lies over the user-name field's centre: nothing is clicked or typed
        {"steal", "someone8|", true},  // the page moves the focus into the frame when the password field is pressed
        {"focus", "someone8|", true},  // ... as soon as the password field has the focus
        {"key", "someone8|pa{ss}w0rd", false},  // ... at the password field's first key, which never comes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Open(Site().Http(std::string("/site/login.html?frame=") + c.frame));
        const Lines trace = Press();
        EXPECT_EQ(boxes.size(), c.message ? 1u : 0u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(Fields(), c.fields);
        probe::ProcessEventsFor(200);
        EXPECT_EQ(Eval("window.frameKeys.join('')"), "");
        ExpectNoPasswordIn(trace);
    }
}

TEST_F(LoginFill, APasswordFieldThatTurnsIntoATextFieldNeverShowsThePassword) {
    const struct {
        const char* when;
        const char* fields;
        const char* type;
        bool message;
    } cases[] = {
        // At its first key, the Tab after the set: the site's own page may show what its field holds, as it may
        // at the set's own input event; no key of the password was typed, and no other origin got anything.
        {"key", "someone8|pa{ss}w0rd", "text", false},
        {"input", "someone8|pa{ss}w0rd", "text", false},
        {"focus", "someone8|", "text", true},  // as it takes the focus: the fill refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Open(Site().Http(std::string("/site/login.html?text=") + c.when));
        const Lines trace = Press();
        EXPECT_EQ(boxes.size(), c.message ? 1u : 0u) << ::testing::PrintToString(boxes);
        if (c.message) {
            EXPECT_NE(boxes[0].find("密码输入框"), std::string::npos) << boxes[0];
        }
        EXPECT_EQ(Fields(), c.fields);
        EXPECT_EQ(PasswordType(), c.type);
        ExpectNoPasswordIn(trace);
    }
}

TEST_F(LoginFill, APlainHttpPageOfTheSiteNeverGetsThePasswordWhenTheEntryPageIsHttps) {
    Open(Site().Http("/site/login.html"));
    platform::SetForegroundWindow(main->hWnd());
    main->Command31.SetFocus();
    platform::seams::StartTrace();
    const automation::FillResult result =
        automation::LoginFill(main->PageWindow, main->WebBrowser1, account::Values().credentials,
                              {{"127.0.0.1"}, Site().Https("/site/login.html")});
    boxes.push_back(result.message);
    ExpectNoPasswordIn(platform::seams::StopTrace());
    EXPECT_NE(result.message.find("https"), std::string::npos) << result.message;
    EXPECT_EQ(Fields(), "|");
}

// The site is an origin: its host on another port (another server, whatever it serves) gets nothing.
TEST_F(LoginFill, TheSitesHostOnAnotherPortIsNotTheSite) {
    fixture::Site elsewhere;
    Open(elsewhere.Http("/site/login.html"));
    const Lines trace = Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("没有填写"), std::string::npos) << boxes[0];
    EXPECT_EQ(Fields(), "|");
    for (const std::string& line : trace) EXPECT_NE(line.rfind("look ", 0), 0u) << "the page was not even looked at";
}

// The user name is set, never typed: a page that moves the focus into another origin's frame while the field is
// being emptied gives that frame the erase keys only, and the message says why at once.
TEST_F(LoginFill, TheUserNameNeverFollowsTheFocusIntoAFrameOfAnotherOrigin) {
    Open(Site().Http("/site/login.html?frame=userkey"));
    const Lines trace = Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("其他网站"), std::string::npos) << boxes[0];
    EXPECT_EQ(Fields(), "|");
    probe::ProcessEventsFor(200);
    EXPECT_NE(Eval("window.frameKeys.join(',')"), "") << "the frame took the focus";
    EXPECT_EQ(Eval("window.frameKeys.filter(function (k) { return k.length === 1; }).join('')"), "");
    for (const std::string& line : trace) EXPECT_EQ(line.find("someone"), std::string::npos) << line;
    ExpectNoPasswordIn(trace);
}

// The fill ends in the login button, so that Enter logs in, as it did when the last key was a Tab.
TEST_F(LoginFill, EnterAfterTheFillLogsIn) {
    Open(Site().Http("/site/login.html"));
    Press();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    platform::KeyChannel(main->PageWindow).Send("{Enter}");
    EXPECT_TRUE(probe::WaitUntil([&] { return Eval("String(window.verification)") == "true"; }, 10000));
    EXPECT_EQ(Eval("document.getElementById('J-login-error').textContent"), "") << "no check of the page failed";
}

// The values are those of the press: an OK in the settings dialog while the fill waits changes the next fill only.
TEST_F(LoginFill, TheFillKeepsTheValuesOfItsPress) {
    Open(Site().Http("/site/login.html"));
    bool changed = false;
    platform::seams::SetTraceObserver([&](const std::string& line) {
        if (changed || line.rfind("look ", 0) != 0) return;
        changed = true;
        account::Values().credentials.UserName = "another1";
        account::Values().credentials.UserPassword = "xy";
    });
    Press();
    platform::seams::SetTraceObserver(nullptr);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Fields(), kFilled);
    Press();
    EXPECT_EQ(Fields(), "another1|xy");
}

// A page that never ends loading: one wait for the whole fill, then a message; nothing is filled.
TEST_F(LoginFill, APageThatNeverEndsLoadingGetsOneWaitThenTheMessage) {
    main->WebBrowser1.Navigate(Site().Http("/site/login.html?stall=1"));
    ASSERT_TRUE(
        probe::WaitUntil([&] { return Eval("String(!!document.getElementById('J-password'))") == "true"; }, 10000));
    Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("没有加载完成"), std::string::npos) << boxes[0];
    EXPECT_EQ(Fields(), "|");
}

// Pressed again 0 to 300 ms into a fill, by the button, by its accelerator or by its handler: one fill's result,
// no message, and both buttons enabled again afterwards.
TEST_F(LoginFill, APressDuringAFillStartsNothing) {
    for (int delayMs : {0, 150, 300}) {
        for (const char* how : {"button", "accelerator", "handler"}) {
            SCOPED_TRACE(std::to_string(delayMs) + " " + how);
            Open(Site().Http("/site/login.html"));
            bool pressed = false, disabled = false;
            QTimer::singleShot(delayMs, [&] {
                pressed = true;
                disabled = !main->Command31.Enabled() && !main->Command32.Enabled();
                probe::PressAs(how, *main, main->Command31, Qt::Key_Z, [&] { main->Command31_Click(); });
            });
            const Lines trace = Press();
            // A press that comes after the first fill ended may start a fill of its own: it runs to its end here.
            ASSERT_TRUE(probe::WaitUntil([&] { return pressed; }, 10000));
            probe::ProcessEventsFor(200);
            if (delayMs == 0) {
                EXPECT_TRUE(disabled);
            }
            if (disabled) {
                EXPECT_EQ(std::count(trace.begin(), trace.end(), "look password 10"), 1)
                    << ::testing::PrintToString(trace);
            }
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_EQ(Fields(), kFilled);
            EXPECT_TRUE(main->Command31.Enabled() && main->Command32.Enabled());
        }
    }
}

// The entry page asked for while the fill runs: the fill ends at its next step, and the new page gets no key.
TEST_F(LoginFill, TheEntryPageButtonDuringAFillEndsIt) {
    Open(Site().Http("/site/login.html"));
    bool pressed = false;
    platform::seams::SetTraceObserver([&](const std::string& line) {
        if (pressed || line.rfind("look username", 0) != 0) return;  // the user name was set
        pressed = true;
        QTimer::singleShot(0, [this] { main->Command2_Click(); });
    });
    const Lines trace = Press();
    platform::seams::SetTraceObserver(nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    probe::ExpectNoneAfterNavigate(trace, {"keys ", "look password"});
    EXPECT_TRUE(main->Command31.Enabled() && main->Command32.Enabled());
}

TEST_F(LoginFill, APageWhoseCertificateWasWavedThroughNeverGetsThePassword) {
    const std::string url = Site().Https("/site/login.html");
    main->WebBrowser1.Navigate(url);
    ASSERT_TRUE(probe::WaitUntil([] { return platform::FindWindowA(nullptr, "安全警报") != 0; }, 10000));
    main->Timer2_Timer();  // the alert watcher's tick confirms the prompt, as it does while the site loads
    ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
    probe::ProcessEventsFor(700);
    ASSERT_EQ(Eval("location.pathname"), "/site/login.html");
    const Lines trace = Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("证书"), std::string::npos) << boxes[0];
    EXPECT_EQ(Fields(), std::string(kUser) + "|");
    ExpectNoPasswordIn(trace);

    // The exception lasts for the profile: a later load of the same host asks nothing and is still refused.
    Open(url + "?again");
    ASSERT_EQ(platform::FindWindowA(nullptr, "安全警报"), 0u);
    Press();
    EXPECT_EQ(Fields(), std::string(kUser) + "|");
}

TEST_F(LoginFill, APopupTakingTheFocusStopsTheFill) {
    Open(Site().Http("/site/login.html?popup=1"));
    const Lines trace = Press();
    ASSERT_EQ(Eval("String(window.popupOpened)"), "true");
    ASSERT_EQ(Form10::Instances().size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("另一个窗口"), std::string::npos) << boxes[0];
    EXPECT_EQ(Eval("document.getElementById('J-password').value"), "");
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, ReportsFieldsThatDoNotHoldWhatWasTyped) {
    for (const char* which : {"user", "password"}) {
        SCOPED_TRACE(which);
        Open(Site().Http(std::string("/site/login.html?maxlength=") + which));
        const Lines trace = Press();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(std::string(which) == "user" ? "用户名输入框中的内容" : "密码输入框中的字数"),
                  std::string::npos)
            << boxes[0];
        ExpectNoPasswordIn(trace);
    }
}

// --- Pages shaped as the fixed route assumes: the look finds no field, the click and the Tabs still work.

TEST_F(LoginFill, TheFixedRouteStillFillsAPageShapedForIt) {
    Open(Site().Http("/fixed_route/framed-login.html"));
    const Lines trace = Press();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(
        Eval("(function (d) { return d.getElementById('username').value + '|' + d.getElementById('password').value; })"
             "(document.getElementById('inner').contentDocument)"),
        kFilled);
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, TheFixedRouteSetsThePasswordOnlyIntoAPasswordField) {
    // A further text field after the user name: the Tab after it lands there, not in the password field.
    Open(Site().Http("/fixed_route/framed-login.html?inner=decoy=1"));
    const Lines trace = Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("密码输入框"), std::string::npos) << boxes[0];
    EXPECT_EQ(Eval("(function (d) { return d.getElementById('username').value + '|' + d.getElementById('decoy').value +"
                   " '|' + d.getElementById('password').value; })(document.getElementById('inner').contentDocument)"),
              std::string(kUser) + "||");
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, APageThatNeverAnswersEndsTheFillWithAMessage) {
    Open(Site().Http("/site/login.html?hang=1"));
    Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("没有应答"), std::string::npos) << boxes[0];
}

// --- The guard's decisions, on the facts a look reports.

platform::PageFocus FocusOn(const char* tag, const char* type, bool editable = true) {
    platform::PageFocus focus;
    focus.documentHasFocus = true;
    focus.element.found = true;
    focus.element.tag = tag;
    focus.element.type = type;
    focus.element.editable = editable;
    focus.element.password = std::string(type) == "password";
    focus.frameOrigin = "https://kyfw.12306.cn";
    focus.documentUrl = "https://kyfw.12306.cn/otn/resources/login.html";
    return focus;
}

TEST(LoginGuard, EachRuleRefusesOnItsOwn) {
    using automation::Refusal;
    const std::vector<std::string> hosts = {"12306.cn"};
    const std::string page = "https://kyfw.12306.cn/otn/resources/login.html";
    struct Case {
        const char* why;
        automation::GuardFacts facts;
        Refusal password;
        Refusal userName;
        std::string entry = {};  // the entry page, when it is not the site's https page
    };
    std::vector<Case> cases;
    cases.push_back({"password field on the site",
                     {FocusOn("input", "password"), page, true, false},
                     Refusal::None,
                     Refusal::NotTextField});
    cases.push_back(
        {"text field", {FocusOn("input", "text"), page, true, false}, Refusal::NotPasswordField, Refusal::None});
    cases.push_back({"read-only text field",
                     {FocusOn("input", "text", false), page, true, false},
                     Refusal::NotPasswordField,
                     Refusal::NotTextField});
    cases.push_back(
        {"a link", {FocusOn("a", "", false), page, true, false}, Refusal::NotPasswordField, Refusal::NotTextField});
    {
        auto f = FocusOn("iframe", "");
        f.inMainFrame = false;
        f.sameOrigin = false;
        f.frameOrigin = "https://ads.example";
        cases.push_back(
            {"frame of another origin", {f, page, true, false}, Refusal::OtherOrigin, Refusal::OtherOrigin});
    }
    {
        auto f = FocusOn("input", "password");
        f.inMainFrame = false;
        cases.push_back({"frame of the same origin", {f, page, true, false}, Refusal::None, Refusal::NotTextField});
        f.sameOrigin = false;
        f.frameOrigin = "https://evil.example";
        cases.push_back({"password field in another origin's frame",
                         {f, page, true, false},
                         Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
    }
    {
        auto f = FocusOn("input", "password");
        f.documentUrl = "https://evil.example/login.html";
        f.frameOrigin = "https://evil.example";
        cases.push_back({"page off the site",
                         {f, "https://evil.example/login.html", true, false},
                         Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
    }
    {
        auto f = FocusOn("input", "password");
        f.frameOrigin = "http://kyfw.12306.cn";
        f.documentUrl = "http://kyfw.12306.cn/otn/resources/login.html";
        cases.push_back({"plain http, the entry page over https",
                         {f, f.documentUrl, true, false},
                         Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
        cases.push_back({"plain http, the entry page too (a local site)",
                         {f, f.documentUrl, true, false},
                         Refusal::None,
                         Refusal::NotTextField,
                         f.documentUrl});
    }
    {
        auto f = FocusOn("input", "password");
        f.frameOrigin = "https://kyfw.12306.cn:8443";
        f.documentUrl = "https://kyfw.12306.cn:8443/otn/resources/login.html";
        cases.push_back({"the site's host on another port",
                         {f, f.documentUrl, true, false},
                         Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
    }
    cases.push_back({"certificate waved through",
                     {FocusOn("input", "password"), page, true, true},
                     Refusal::CertificateAccepted,
                     Refusal::NotTextField});
    cases.push_back({"another window has the focus",
                     {FocusOn("input", "password"), page, false, false},
                     Refusal::FocusElsewhere,
                     Refusal::FocusElsewhere});
    {
        auto f = FocusOn("input", "password");
        f.documentHasFocus = false;
        cases.push_back({"the page's document lost the focus",
                         {f, page, true, false},
                         Refusal::NotPasswordField,
                         Refusal::NotTextField});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const platform::SiteOrigins site{hosts, c.entry.empty() ? page : c.entry};
        EXPECT_EQ(automation::CheckPasswordTarget(c.facts, site), c.password);
        EXPECT_EQ(automation::CheckUserNameTarget(c.facts, site), c.userName);
    }
}

TEST(LoginGuard, GenericTargetsAreThePasswordFieldAndTheNearestTextFieldBeforeIt) {
    const auto field = [](const char* type, bool visible = true, bool editable = true) {
        platform::PageElement e;
        e.found = true;
        e.tag = "input";
        e.type = type;
        e.visible = visible;
        e.editable = editable;
        e.password = std::string(type) == "password";
        return e;
    };
    struct Case {
        const char* why;
        std::vector<platform::PageElement> fields;
        std::optional<std::size_t> user, password;
    };
    const Case cases[] = {
        {"search box, user, password", {field("search"), field("text"), field("password")}, 1, 2},
        {"hidden text in between", {field("text"), field("text", false), field("password")}, 0, 2},
        {"hidden password first", {field("text"), field("password", false), field("email"), field("password")}, 2, 3},
        {"checkbox is no text field", {field("checkbox", true, false), field("password")}, std::nullopt, 1},
        {"no password field", {field("text"), field("text")}, std::nullopt, std::nullopt},
        {"nothing", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const automation::LoginTargets t = automation::GenericLoginTargets(c.fields);
        EXPECT_EQ(t.userName, c.user);
        EXPECT_EQ(t.password, c.password);
    }
}

}  // namespace
