// The login fill on today's login page of the site (the fixture's reconstruction), through the real program
// and browser: aimed clicks at both page widths, the half second after load, frames of another origin, an
// untrusted certificate, a pop-up, the old route on a page shaped for it, and the result's read-back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/forms.h"
#include "automation/login_checks.h"
#include "platform/msgbox.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/widgets.h"
#include "platform/testing/trace.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/program_site.h"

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
        account::Values().UserName = kUser;
        account::Values().UserPassword = kPassword;
        platform::seams::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
            boxes.push_back(call.prompt);
            return platform::vbOK;
        });
        platform::SetCertificatePromptHosts(app::Settings().siteHosts);
        main = &platform::Load<Form10>();
        main->Timer4.SetEnabled(false);  // the start-up sequence would load the entry page over the test's own
        main->Timer1.SetEnabled(false);  // prompts are answered by the test's own ticks
        main->Timer2.SetEnabled(false);
        main->Show();
        probe::ProcessEventsFor(100);
        main->PageWindow = main->GetBrowserWindow(main->hWnd());
        ASSERT_NE(main->PageWindow, 0u);
    }
    void TearDown() override {
        programsite::UnloadEverything();
        platform::seams::SetMessageBoxHook(nullptr);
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
    std::string Fields() { return Eval("document.querySelector('#J-userName, .field').value + '|' + document.querySelectorAll('.field')[1].value"); }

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

    void ExpectNoPasswordIn(const Lines& trace) {
        for (const std::string& line : trace) EXPECT_EQ(line.find("w0rd"), std::string::npos) << line;
        for (const std::string& box : boxes) EXPECT_EQ(box.find("w0rd"), std::string::npos) << box;
    }

    Form10* main = nullptr;
    std::vector<std::string> boxes;
};

const std::string kFilled = std::string(kUser) + "|" + kPassword;

TEST_F(LoginFill, FillsTodaysLoginPageAtBothWidthsWithAndWithoutBanners) {
    for (int width : {1911, 1591}) {
        for (const char* banners : {"1", "0"}) {
            SCOPED_TRACE(std::to_string(width) + " banners=" + banners);
            PageWidth(width);
            Open(Site().Http(std::string("/site-login.html?banners=") + banners));
            ASSERT_NEAR(ViewportWidth(), width, 2);
            const Lines trace = Press();
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_EQ(Fields(), kFilled);
            EXPECT_EQ(Eval("location.pathname"), "/site-login.html");  // the logo link was never clicked
            EXPECT_EQ(Eval("document.activeElement.id"), "J-login");   // the final Tab left the password field
            ExpectNoPasswordIn(trace);
            EXPECT_NE(std::find(trace.begin(), trace.end(), "secret 10"), trace.end());
        }
    }
}

TEST_F(LoginFill, PressedWithinTheHalfSecondAfterLoadStillFills) {
    for (int delayMs : {0, 350, 480}) {
        SCOPED_TRACE(delayMs);
        Open(Site().Http("/site-login.html"), delayMs);
        Press();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(Fields(), kFilled);
        EXPECT_EQ(Eval("String(window.boxFocused)"), "true");  // the page's own move came and went
    }
}

TEST_F(LoginFill, WithoutTheSiteIdsTheFieldsAreFoundByTheirKind) {
    Open(Site().Http("/site-login.html?ids=0"));
    Press();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Fields(), kFilled);
}

TEST_F(LoginFill, NothingOfTheAccountReachesAFrameOfAnotherOrigin) {
    const struct {
        const char* frame;
        const char* user;  // what the user-name field holds afterwards
    } cases[] = {
        {"over", ""},      // the frame lies over the user-name field's centre: nothing is clicked or typed
        {"steal", kUser},  // the page moves the focus into the frame when the password field is pressed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Open(Site().Http(std::string("/site-login.html?frame=") + c.frame));
        const Lines trace = Press();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Fields(), std::string(c.user) + "|");
        probe::ProcessEventsFor(200);
        EXPECT_EQ(Eval("window.frameKeys.join('')"), "");
        ExpectNoPasswordIn(trace);
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("secret", 0) == 0; }), 0);
    }
}

TEST_F(LoginFill, APageWhoseCertificateWasWavedThroughNeverGetsThePassword) {
    const std::string url = Site().Https("/site-login.html");
    main->WebBrowser1.Navigate(url);
    ASSERT_TRUE(probe::WaitUntil([] { return platform::FindWindowA(nullptr, "安全警报") != 0; }, 10000));
    main->Timer2_Timer();  // the alert watcher's tick confirms the prompt, as it does while the site loads
    ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
    probe::ProcessEventsFor(700);
    ASSERT_EQ(Eval("location.pathname"), "/site-login.html");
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
    Open(Site().Http("/site-login.html?popup=1"));
    const Lines trace = Press();
    ASSERT_EQ(Eval("String(window.popupOpened)"), "true");
    ASSERT_EQ(programsite::Form10Instances().size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("另一个窗口"), std::string::npos) << boxes[0];
    EXPECT_EQ(Eval("document.getElementById('J-password').value"), "");
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, ReportsFieldsThatDoNotHoldWhatWasTyped) {
    for (const char* which : {"user", "password"}) {
        SCOPED_TRACE(which);
        Open(Site().Http(std::string("/site-login.html?maxlength=") + which));
        const Lines trace = Press();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(std::string(which) == "user" ? "用户名输入框中的内容" : "密码输入框中的字数"), std::string::npos)
            << boxes[0];
        ExpectNoPasswordIn(trace);
    }
}

// --- Pages shaped as the old route assumes: the look finds no field, the click and the Tabs still work.

TEST_F(LoginFill, TheOldRouteStillFillsAPageShapedForIt) {
    Open(Site().Http("/framed-login.html"));
    const Lines trace = Press();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Eval("(function (d) { return d.getElementById('username').value + '|' + d.getElementById('password').value; })"
                   "(document.getElementById('inner').contentDocument)"),
              kFilled);
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, TheOldRouteTypesThePasswordOnlyIntoAPasswordField) {
    // A further text field after the user name: the Tab after it lands there, not in the password field.
    Open(Site().Http("/framed-login.html?inner=decoy=1"));
    const Lines trace = Press();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("密码输入框"), std::string::npos) << boxes[0];
    EXPECT_EQ(Eval("(function (d) { return d.getElementById('username').value + '|' + d.getElementById('decoy').value +"
                   " '|' + d.getElementById('password').value; })(document.getElementById('inner').contentDocument)"),
              std::string(kUser) + "||");
    ExpectNoPasswordIn(trace);
}

TEST_F(LoginFill, APageThatNeverAnswersEndsTheFillWithAMessage) {
    Open(Site().Http("/site-login.html?hang=1"));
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
    };
    std::vector<Case> cases;
    cases.push_back({"password field on the site", {FocusOn("input", "password"), page, true, false}, Refusal::None,
                     Refusal::NotTextField});
    cases.push_back({"text field", {FocusOn("input", "text"), page, true, false}, Refusal::NotPasswordField, Refusal::None});
    cases.push_back({"read-only text field", {FocusOn("input", "text", false), page, true, false},
                     Refusal::NotPasswordField, Refusal::NotTextField});
    cases.push_back({"a link", {FocusOn("a", "", false), page, true, false}, Refusal::NotPasswordField, Refusal::NotTextField});
    {
        auto f = FocusOn("iframe", "");
        f.inMainFrame = false;
        f.sameOrigin = false;
        f.frameOrigin = "https://ads.example";
        cases.push_back({"frame of another origin", {f, page, true, false}, Refusal::OtherOrigin, Refusal::OtherOrigin});
    }
    {
        auto f = FocusOn("input", "password");
        f.inMainFrame = false;
        cases.push_back({"frame of the same origin", {f, page, true, false}, Refusal::None, Refusal::NotTextField});
        f.sameOrigin = false;
        f.frameOrigin = "https://evil.example";
        cases.push_back({"password field in another origin's frame", {f, page, true, false}, Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
    }
    {
        auto f = FocusOn("input", "password");
        f.documentUrl = "https://evil.example/login.html";
        f.frameOrigin = "https://evil.example";
        cases.push_back({"page off the site", {f, "https://evil.example/login.html", true, false}, Refusal::OtherOrigin,
                         Refusal::OtherOrigin});
    }
    cases.push_back({"certificate waved through", {FocusOn("input", "password"), page, true, true},
                     Refusal::CertificateAccepted, Refusal::NotTextField});
    cases.push_back({"another window has the focus", {FocusOn("input", "password"), page, false, false},
                     Refusal::FocusElsewhere, Refusal::FocusElsewhere});
    {
        auto f = FocusOn("input", "password");
        f.documentHasFocus = false;
        cases.push_back({"the page's document lost the focus", {f, page, true, false}, Refusal::NotPasswordField,
                         Refusal::NotTextField});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(automation::CheckPasswordTarget(c.facts, hosts), c.password);
        EXPECT_EQ(automation::CheckUserNameTarget(c.facts, hosts), c.userName);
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
