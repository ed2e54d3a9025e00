// The browser's security prompts: "安全警报" for a certificate error of the site's hosts and "安全信息" when a
// secure page sends the browser to HTTP, found and answered the way the program's watchers do it.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/hosts.h"
#include "platform/testing/browser.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_form.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

using namespace platform;
using namespace platform::seams;

namespace {

// Built on the first call and not deleted afterwards, so every test in this file talks to the same
// server. Its request log therefore spans tests, and a check on requests has to compare against a
// count taken just before the action.
fixture::Site& Site() {
    static auto* site = new fixture::Site;
    return *site;
}

FormOptions Options() { return probe::TestFormOptions("TestPromptForm", "prompts", 12000, 9000); }

// A form with one browser that writes down what the browser reports, in order of arrival. Tests
// wait on these lists instead of asking the browser for its state, and so can also tell that an
// event has not come yet.
class TestForm : public probe::BrowserForm {
public:
    TestForm() : BrowserForm(Options()), ticker(*this, 50, true) {
        // Kept apart from the completed list because the frames of a page are looked up here by
        // their own addresses, as the two-iframe test does.
        browser.NavigateComplete2 = [this](WebBrowser&, const std::string& url) { navigated.push_back(url); };
        browser.DocumentComplete = [this](WebBrowser& b, const std::string& url) {
            completed.push_back(url);
            // Read by the test itself: the control reads no page's text but the flag page's.
            bodies.push_back(probe::Eval(b, "document.body ? document.body.innerText : '<none>'"));
        };
        ticker.OnTimer = [this] { ++ticks; };
    }
    Timer ticker;  // one of the program's timers: it must keep ticking while a prompt waits
    int ticks = 0;
    std::vector<std::string> navigated;
    std::vector<std::string> completed;
    std::vector<std::string> bodies;

    // Searches the whole history, not just the newest entry: an address that has completed once on
    // this form satisfies a second wait immediately. Each wait therefore needs an address the form
    // has not completed before.
    bool WaitForCompleted(const std::string& url, int timeoutMs = 15000) {
        return probe::WaitUntil([&] { return std::find(completed.begin(), completed.end(), url) != completed.end(); },
                                timeoutMs);
    }
};

// The lookup runs inside the wait's condition and leaves its last result in the local, so a
// timeout returns 0. Callers assert on that before they look for buttons in the prompt.
HWND WaitForPrompt(const char* title, int timeoutMs = 10000) {
    HWND found = 0;
    probe::WaitUntil([&] { return (found = FindWindowA(nullptr, title)) != 0; }, timeoutMs);
    return found;
}

// Each search starts behind the window found last, so windows sharing a title are counted one by
// one. With two prompts open the loop body runs twice and the third search returns 0. Parent 0
// limits the search to top-level windows.
int CountPrompts(const char* title) {
    int count = 0;
    for (HWND h = FindWindowExA(0, 0, nullptr, title); h; h = FindWindowExA(0, h, nullptr, title)) ++count;
    return count;
}

// The watchers' click: a press and a release at the button's corner, as notify messages.
void Click(HWND button) {
    SendNotifyMessageA(button, WM_LBUTTONDOWN, 0, 0);
    SendNotifyMessageA(button, WM_LBUTTONUP, 0, 0);
}

// A search covers direct children only, so the nested browser windows are walked one level at a
// time. The innermost one is the window to which the tests post their mouse messages.
HWND PageWindowOf(Form& form) {
    const HWND embedding = FindWindowExA(form.hWnd(), 0, "Shell Embedding", nullptr);
    const HWND view = FindWindowExA(embedding, 0, "Shell DocObject View", nullptr);
    return FindWindowExA(view, 0, "Internet Explorer_Server", nullptr);
}

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { SetPromptSite({{"127.0.0.1"}, Site().Https("/")}); }
    void TearDown() override {
        for (Form* form : Forms()) Unload(*form);
        // The forms go, and with the last browser its profile and the certificates it accepted.
        probe::ProcessEventsFor(100);
    }
    TestForm& Shown() {
        TestForm& form = Load<TestForm>();
        form.Show();
        return form;
    }
    // Opens the HTTPS page and answers its certificate prompt with 是.
    void OpenSecurePage(TestForm& form) {
        form.browser.Navigate(Site().Https("/secure.html"));
        const HWND prompt = WaitForPrompt("安全警报");
        ASSERT_NE(prompt, 0u);
        Click(FindWindowExA(prompt, 0, "Button", "是(&Y)"));
        ASSERT_TRUE(form.WaitForCompleted(Site().Https("/secure.html")));
        probe::ProcessEventsFor(400);  // the page draws before it takes clicks
    }
};

TEST_F(PromptTest, CertificatePromptIsATopLevelDialogWithItsButtonsAndThePageWaitsForIt) {
    TestForm& form = Shown();
    const std::string url = Site().Https("/plain.html");
    form.browser.Navigate(url);
    const HWND prompt = WaitForPrompt("安全警报");
    ASSERT_NE(prompt, 0u);
    EXPECT_EQ(GetClassNameA(prompt), "#32770");
    // The watchers search by title among top-level windows, so a prompt that was a child of the
    // form would be missed.
    EXPECT_EQ(GetParent(prompt), 0u);
    const HWND yes = FindWindowExA(prompt, 0, "Button", "是(&Y)");
    const HWND no = FindWindowExA(prompt, 0, "Button", "否(&N)");
    ASSERT_NE(yes, 0u);
    ASSERT_NE(no, 0u);
    EXPECT_EQ(FindWindowExA(prompt, 0, "Button", "是(Y)"), 0u) << "the ampersand is part of the text";
    EXPECT_TRUE(WidgetOf(prompt)->isVisible());

    // Counted while the prompt is already open. A prompt that blocked the program in a loop
    // without timers would leave the count where it was, and the watchers, being timers
    // themselves, could not answer it.
    const int ticksBefore = form.ticks;
    probe::ProcessEventsFor(1000);
    EXPECT_GT(form.ticks, ticksBefore + 5) << "the program's timers run while the prompt is open";
    EXPECT_TRUE(form.completed.empty()) << "the page waits for the answer";
    EXPECT_EQ(CountPrompts("安全警报"), 1);

    // No events are processed between the click and the lookup that follows, so the prompt has to
    // disappear within the click itself. One that lingered could be found again by a watcher's
    // next tick.
    Click(yes);
    EXPECT_EQ(FindWindowA(nullptr, "安全警报"), 0u) << "an answered prompt is gone at once";
    ASSERT_TRUE(form.WaitForCompleted(url));
    EXPECT_EQ(form.bodies.back(), "plain page");

    // The acceptance holds for this host and certificate: no second prompt in this run.
    const std::string other = Site().Https("/other.html");
    form.browser.Navigate(other);
    // Nothing clicks during this wait, so completion alone shows that no prompt held the page
    // back.
    ASSERT_TRUE(form.WaitForCompleted(other));
    EXPECT_EQ(form.bodies.back(), "other page");
    EXPECT_EQ(FindWindowA(nullptr, "安全警报"), 0u);
}

// Every way of answering but 是 refuses the certificate.
struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* button;  // null: the prompt's window is closed
};

class CertificateRefusalTest : public PromptTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused load still completes under the address that was asked for, but with the browser's
// error text in place of the page. That text is the browser's own wording, so the test checks only
// that it is not the fixture's.
TEST_P(CertificateRefusalTest, PageShowsItsErrorAndThePromptGoes) {
    TestForm& form = Shown();
    const std::string url = Site().Https("/plain.html");
    form.browser.Navigate(url);
    const HWND prompt = WaitForPrompt("安全警报");
    ASSERT_NE(prompt, 0u);
    if (GetParam().button)
        Click(FindWindowExA(prompt, 0, "Button", GetParam().button));
    else
        WidgetOf(prompt)->close();
    EXPECT_EQ(FindWindowA(nullptr, "安全警报"), 0u);
    ASSERT_TRUE(form.WaitForCompleted(url));
    EXPECT_NE(form.bodies.back(), "plain page");
    EXPECT_EQ(form.browser.LocationURL(), url);
}

INSTANTIATE_TEST_SUITE_P(Answers, CertificateRefusalTest,
                         ::testing::Values(RefusalCase{"No", "否(&N)"}, RefusalCase{"Closed", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, ForeignHostCertificateErrorIsRefusedWithoutAPrompt) {
    TestForm& form = Shown();
    const std::string url = Site().Https("/plain.html", "localhost");
    form.browser.Navigate(url);
    bool prompted = false;
    const bool completed = probe::WaitUntil(
        [&] {
            // Once set, the flag stays set, so a prompt that opens and closes again before the
            // page completes still counts, provided one of the polls sees it.
            prompted = prompted || FindWindowA(nullptr, "安全警报") || FindWindowA(nullptr, "安全信息");
            return !form.completed.empty();
        },
        15000);
    ASSERT_TRUE(completed);
    probe::ProcessEventsFor(300);
    EXPECT_FALSE(prompted || FindWindowA(nullptr, "安全警报"));
    EXPECT_EQ(form.completed.back(), url);
    EXPECT_NE(form.bodies.back(), "plain page");
}

TEST_F(PromptTest, SeveralErrorsOfOnePageWaitForOneAnswer) {
    TestForm& form = Shown();
    const std::string plain = Site().Https("/plain.html");
    const std::string other = Site().Https("/other.html");
    // Both frames fail on the same host and certificate. The single answer has to release both
    // loads, and the second error must not open a prompt of its own.
    form.browser.Navigate("data:text/html,<iframe src='" + plain + "'></iframe><iframe src='" + other + "'></iframe>");
    const HWND prompt = WaitForPrompt("安全警报");
    ASSERT_NE(prompt, 0u);
    // Gives the second frame's error time to arrive. Counting right after the first prompt appears
    // could pass merely because the other frame had not failed yet.
    probe::ProcessEventsFor(1000);
    EXPECT_EQ(CountPrompts("安全警报"), 1);
    Click(FindWindowExA(prompt, 0, "Button", "是(&Y)"));
    auto has = [&](const std::string& url) {
        return std::find(form.navigated.begin(), form.navigated.end(), url) != form.navigated.end();
    };
    EXPECT_TRUE(probe::WaitUntil([&] { return has(plain) && has(other); }, 10000));
    EXPECT_EQ(FindWindowA(nullptr, "安全警报"), 0u);
}

TEST_F(PromptTest, PromptOfALoadThatWasLeftCloses) {
    TestForm& form = Shown();
    form.browser.Navigate(Site().Https("/plain.html"));
    ASSERT_NE(WaitForPrompt("安全警报"), 0u);
    const std::string elsewhere = Site().Http("/other.html");
    // The prompt is left unanswered. It concerns a load that no longer exists, so starting another
    // one has to withdraw it.
    form.browser.Navigate(elsewhere);
    ASSERT_TRUE(form.WaitForCompleted(elsewhere));
    EXPECT_EQ(FindWindowA(nullptr, "安全警报"), 0u);
}

TEST_F(PromptTest, PromptClosesWithTheFormOfItsBrowser) {
    TestForm& form = Shown();
    form.browser.Navigate(Site().Https("/plain.html"));
    ASSERT_NE(WaitForPrompt("安全警报"), 0u);
    Unload(form);
    // Polled, unlike the lookup after a click, so the prompt may take some turns of the event loop
    // to go once its form is unloaded.
    EXPECT_TRUE(probe::WaitUntil([] { return FindWindowA(nullptr, "安全警报") == 0; }, 10000));
}

// Leaving the secure page for HTTP: 是 goes on, 否 stays.
struct LeaveCase {
    const char* name;
    const char* button;
    bool leaves;
};

class LeaveSecureTest : public PromptTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveSecureTest, LinkToHttpAsksFirst) {
    const LeaveCase c = GetParam();
    TestForm& form = Shown();
    OpenSecurePage(form);
    const std::string target = Site().Http("/plain.html");
    // Counts requests for the target page over the whole log. Earlier tests may have fetched it
    // too, so only the difference from the count taken before the click says anything.
    auto plainRequests = [] {
        const auto requests = Site().Requests();
        return std::count(requests.begin(), requests.end(), "/plain.html");
    };
    const auto requestsBefore = plainRequests();

    // The position is packed with x in the low and y in the high 16 bits: (50, 50) gives 50 + 50 *
    // 65536 = 3276850. The release carries no button flag, as the button is up by then.
    PostMessageA(PageWindowOf(form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));  // #tohttp
    PostMessageA(PageWindowOf(form), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    const HWND prompt = WaitForPrompt("安全信息");
    ASSERT_NE(prompt, 0u);
    EXPECT_EQ(GetClassNameA(prompt), "#32770");
    ASSERT_NE(FindWindowExA(prompt, 0, "Button", "否(&N)"), 0u);
    // The address is checked while the prompt is still open, after half a second in which a
    // navigation that did not wait would have shown itself.
    probe::ProcessEventsFor(500);
    EXPECT_EQ(form.browser.LocationURL(), Site().Https("/secure.html")) << "the page waits for the answer";
    EXPECT_EQ(CountPrompts("安全信息"), 1);

    Click(FindWindowExA(prompt, 0, "Button", c.button));
    EXPECT_EQ(FindWindowA(nullptr, "安全信息"), 0u);
    if (c.leaves) {
        ASSERT_TRUE(form.WaitForCompleted(target));
        EXPECT_EQ(form.bodies.back(), "plain page");
    } else {
        // Staying put raises no event to wait for, so the test lets time pass and then checks two
        // things: the address is unchanged, and the server was not asked for the target even in
        // the background.
        probe::ProcessEventsFor(1500);
        EXPECT_EQ(form.browser.LocationURL(), Site().Https("/secure.html"));
        EXPECT_EQ(plainRequests(), requestsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaveSecureTest,
                         ::testing::Values(LeaveCase{"Yes", "是(&Y)", true}, LeaveCase{"No", "否(&N)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A secure page off the site that leaves for HTTP: no prompt that the program would answer by itself, and the page
// goes where it leads, as in a browser. A page of the site's host on another port is not the site.
TEST_F(PromptTest, LeavingASecurePageOffTheSiteGoesAheadWithoutAPrompt) {
    for (const SiteOrigins& site :
         {SiteOrigins{{"site.example"}, ""}, SiteOrigins{{"127.0.0.1"}, "https://127.0.0.1:1/"}}) {
        TestForm& form = Shown();
        OpenSecurePage(form);
        SetPromptSite(site);
        PostMessageA(PageWindowOf(form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));  // #tohttp
        PostMessageA(PageWindowOf(form), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
        ASSERT_TRUE(form.WaitForCompleted(Site().Http("/plain.html")));
        EXPECT_EQ(FindWindowA(nullptr, "安全信息"), 0u);
        EXPECT_EQ(form.bodies.back(), "plain page");
        Unload(form);
        probe::ProcessEventsFor(100);  // the profile goes with its last browser, and the certificate accepted
        SetPromptSite({{"127.0.0.1"}, Site().Https("/")});
    }
}

// --- the decisions behind the prompts

TEST(PromptPolicy, CertificatePromptHostsMatchThemselvesAndTheirSubdomainsOnly) {
    const std::vector<std::string> site{"12306.cn", "127.0.0.1"};
    struct Case {
        const char* host;
        bool prompts;
    } cases[] = {
        {"12306.cn", true},     {"kyfw.12306.cn", true}, {"KYFW.12306.CN.", true},
        {"a.b.12306.cn", true}, {"evil12306.cn", false}, {"12306.cn.evil.com", false},
        {"127.0.0.1", true},    {"localhost", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HostInList(c.host, site), c.prompts) << c.host;
    EXPECT_FALSE(HostInList("127.0.0.1", {"0.0.1"})) << "an address has no subdomains";
    EXPECT_FALSE(HostInList("anything", {"", " "})) << "an empty entry matches nothing";
}

// The table starts from a combination that counts as leaving and then changes one condition at a
// time. It takes an https page, an http target, the main frame, and a navigation by link, form,
// redirect or script-like "other" type; typed addresses, reloads and history moves do not count.
TEST(PromptPolicy, OnlyThePagesOwnMoveFromHttpsToHttpLeavesTheSecurePage) {
    using P = QWebEnginePage;
    const QUrl secure("https://kyfw.12306.cn/otn/");
    const QUrl plain("http://kyfw.12306.cn/otn/");
    struct Case {
        QUrl current, target;
        P::NavigationType type;
        bool mainFrame;
        bool leaves;
    } cases[] = {
        {secure, plain, P::NavigationTypeLinkClicked, true, true},
        {secure, plain, P::NavigationTypeFormSubmitted, true, true},
        {secure, plain, P::NavigationTypeRedirect, true, true},
        {secure, plain, P::NavigationTypeOther, true, true},
        {secure, plain, P::NavigationTypeTyped, true, false},
        {secure, plain, P::NavigationTypeReload, true, false},
        {secure, plain, P::NavigationTypeBackForward, true, false},
        {secure, plain, P::NavigationTypeLinkClicked, false, false},
        {secure, QUrl("https://other.example/"), P::NavigationTypeLinkClicked, true, false},
        {plain, QUrl("http://other.example/"), P::NavigationTypeLinkClicked, true, false},
        {QUrl("about:blank"), plain, P::NavigationTypeLinkClicked, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeavesSecurePage(c.current, c.target, c.type, c.mainFrame), c.leaves)
            << c.current.toString().toStdString() << " -> " << c.target.toString().toStdString() << " type " << c.type;
}

// A report is the nonce, one space and the address. The rejected ones differ in a single point
// each: a wrong last character, a missing space, and an empty nonce, which would otherwise let a
// text that merely begins with a space through.
TEST(PromptPolicy, FrameReportsCountOnlyWithThePagesNonce) {
    EXPECT_EQ(FrameReport("abc123 http://127.0.0.1/plain.html", "abc123"), QUrl("http://127.0.0.1/plain.html"));
    EXPECT_EQ(FrameReport("abc124 http://127.0.0.1/plain.html", "abc123"), std::nullopt);
    EXPECT_EQ(FrameReport("abc123http://x/", "abc123"), std::nullopt);
    EXPECT_EQ(FrameReport(" http://x/", ""), std::nullopt);
}

}  // namespace
