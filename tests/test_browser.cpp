// The browser control through a real browser against the fixture site: its windows, a posted click and
// keystrokes into the page, new windows, the completed document's body text, navigation and status events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/browser.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/send_keys.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_form.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

using namespace platform;
using namespace platform::seams;

namespace {

fixture::Site& Site() {
    static auto* site = new fixture::Site;
    return *site;
}

// 800 x 600 pixels at 15 twips per pixel: the fixture's click point lies inside.
FormOptions Options() { return probe::TestFormOptions("TestBrowserForm", "browser", 12000, 9000); }

// A form holding one browser that fills it, recording every event of the browser.
class TestForm : public probe::BrowserForm {
public:
    TestForm() : BrowserForm(Options()) {
        browser.StatusTextChange = [this](const std::string& text) { statusTexts.push_back(text); };
        browser.NavigateComplete2 = [this](WebBrowser& b, const std::string& url) {
            EXPECT_EQ(&b, &browser);
            navigated.push_back(url);
        };
        browser.DocumentComplete = [this](WebBrowser& b, const std::string& url) {
            EXPECT_EQ(&b, &browser);
            completed.push_back({url, b.DocumentBodyText()});
        };
    }
    struct Completed {
        std::string url;
        std::optional<std::string> body;
    };
    std::vector<std::string> statusTexts;
    std::vector<std::string> navigated;
    std::vector<Completed> completed;

    // Navigates and waits for the document to complete, body text read.
    bool Open(const std::string& url) {
        const size_t before = completed.size();
        browser.Navigate(url);
        return probe::WaitUntil([&] { return completed.size() > before; }, 15000);
    }
};

HWND PageWindowOf(const Form& form) {
    const HWND embedding = FindWindowExA(const_cast<Form&>(form).hWnd(), 0, "Shell Embedding", nullptr);
    const HWND view = FindWindowExA(embedding, 0, "Shell DocObject View", nullptr);
    return FindWindowExA(view, 0, "Internet Explorer_Server", nullptr);
}

void PostClick(HWND pageWindow, int x, int y) {
    PostMessageA(pageWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(pageWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The pointer moving over the page, as a user's mouse would.
void MoveMouse(HWND pageWindow, int x, int y) {
    QWidget* widget = WidgetOf(pageWindow);
    ASSERT_NE(widget, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), widget->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

class BrowserTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Form* form : Forms()) Unload(*form);
        probe::ProcessEventsFor(50);
    }
    TestForm& Shown() {
        TestForm& form = Load<TestForm>();
        form.Show();
        return form;
    }
};

TEST_F(BrowserTest, RegistersItsThreeWindowsAndThePageWindowIsTheViewsInputWidget) {
    TestForm& form = Shown();
    const HWND embedding = FindWindowExA(form.hWnd(), 0, "Shell Embedding", nullptr);
    ASSERT_NE(embedding, 0u);
    EXPECT_EQ(embedding, form.browser.hWnd());
    const HWND view = FindWindowExA(embedding, 0, "Shell DocObject View", nullptr);
    ASSERT_NE(view, 0u);
    const HWND page = FindWindowExA(view, 0, "Internet Explorer_Server", nullptr);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(GetParent(page), view);
    EXPECT_EQ(WidgetOf(page), nullptr) << "no input widget before the first page";

    ASSERT_TRUE(form.Open(Site().Http("/blank.html")));
    QWidget* input = WidgetOf(page);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input, WidgetOf(view)->focusProxy());
    EXPECT_EQ(HandleOf(input), page);
    EXPECT_EQ(form.browser.LocationURL(), Site().Http("/blank.html"));

    form.browser.SetVisible(false);
    EXPECT_FALSE(form.browser.Visible());
    EXPECT_FALSE(form.browser.RegisterAsBrowser());
    form.browser.SetRegisterAsBrowser(true);
    EXPECT_TRUE(form.browser.RegisterAsBrowser());
}

TEST_F(BrowserTest, NavigateRefusesWhatIsNoAddress) {
    TestForm& form = Shown();
    EXPECT_THROW(form.browser.Navigate(""), Error);
    EXPECT_THROW(form.browser.Navigate("no address"), Error);
}

TEST_F(BrowserTest, PostedClickAndKeysFillTheLoginFieldsCharacterForCharacter) {
    TestForm& form = Shown();
    form.browser.Navigate(Site().Http("/fixed_route/login.html?user=old&pass=older"));
    ASSERT_TRUE(probe::WaitForLoad(form.browser, Site().Http("/fixed_route/login.html")));
    const HWND page = PageWindowOf(form);
    ASSERT_NE(page, 0u);

    // The program's login fill: click, two Tabs, clear by the typed value's length, type; Tab; the same again.
    PostClick(page, 537, 44);
    SendKeys("{Tab}");
    SendKeys("{Tab}");
    SendKeys("{RIGHT 2}");
    SendKeys("{BACKSPACE 2}");
    SendKeys("张三", KeyText::Literal);
    probe::ProcessEventsFor(100);
    SendKeys("{Tab}");
    SendKeys("{RIGHT 5}");
    SendKeys("{BACKSPACE 5}");
    SendKeys("a{b}c", KeyText::Literal);
    probe::ProcessEventsFor(100);
    SendKeys("{Tab}");

    EXPECT_TRUE(
        probe::WaitUntil([&] { return probe::Eval(form.browser, "document.activeElement.id") == "next"; }, 5000));
    EXPECT_EQ(probe::Eval(form.browser, "window.focused.join(',')"), "anchor,filler,username,password,next");
    // The erase counts come from the typed values: the pre-filled "old" is one longer than the name, so its
    // first character stays; "older" is as long as the password and goes entirely.
    EXPECT_EQ(probe::Eval(form.browser, "document.getElementById('username').value"), "o张三");
    EXPECT_EQ(probe::Eval(form.browser, "document.getElementById('password').value"), "a{b}c");
}

TEST_F(BrowserTest, PostedClickLandsAtTheClientPoint) {
    TestForm& form = Shown();
    form.browser.Navigate(Site().Http("/fixed_route/login.html"));
    ASSERT_TRUE(probe::WaitForLoad(form.browser));
    const HWND page = PageWindowOf(form);
    PostClick(page, 100, 130);  // inside #username only
    EXPECT_TRUE(
        probe::WaitUntil([&] { return probe::Eval(form.browser, "document.activeElement.id") == "username"; }, 5000));
    PostClick(page, 537, 44);
    EXPECT_TRUE(
        probe::WaitUntil([&] { return probe::Eval(form.browser, "document.activeElement.id") == "anchor"; }, 5000));
}

TEST_F(BrowserTest, SetFocusSendsKeysIntoThePage) {
    TestForm& form = Shown();
    form.browser.Navigate(Site().Http("/fixed_route/query.html"));
    ASSERT_TRUE(probe::WaitForLoad(form.browser));
    ASSERT_EQ(probe::Eval(form.browser, "document.activeElement.id"), "from");  // autofocus
    form.browser.SetFocus();
    SendKeys("bj");
    EXPECT_TRUE(probe::WaitUntil(
        [&] { return probe::Eval(form.browser, "document.getElementById('from').value") == "bj"; }, 5000));
}

// NewWindow2's answer decides where a page's new window opens.
struct NewWindowCase {
    const char* name;
    bool handBack;
    bool cancel;
    bool opensInHandedBack;
};

class NewWindowTest : public BrowserTest, public ::testing::WithParamInterface<NewWindowCase> {};

TEST_P(NewWindowTest, OpensInTheControlHandedBackUnlessCancelled) {
    const NewWindowCase c = GetParam();
    TestForm& opener = Shown();
    TestForm& target = Load<TestForm>();
    ASSERT_TRUE(target.Open("about:blank"));
    int requests = 0;
    opener.browser.NewWindow2 = [&](WebBrowser*& browser, bool& cancel) {
        ++requests;
        EXPECT_EQ(browser, nullptr);
        EXPECT_FALSE(cancel);
        if (c.handBack) browser = &target.browser;
        cancel = c.cancel;
    };
    opener.browser.Navigate(Site().Http("/popup.html"));
    ASSERT_TRUE(probe::WaitForLoad(opener.browser));
    target.Show();
    PostClick(PageWindowOf(opener), 50, 50);  // the target=_blank link

    ASSERT_TRUE(probe::WaitUntil([&] { return requests == 1; }, 5000));
    const std::string popupTarget = Site().Http("/popup-target.html");
    if (c.opensInHandedBack) {
        ASSERT_TRUE(
            probe::WaitUntil([&] { return !target.completed.empty() && target.completed.back().url == popupTarget; }));
        EXPECT_EQ(target.browser.LocationURL(), popupTarget);
        EXPECT_EQ(probe::Eval(target.browser, "document.title"), "Popup target");
    } else {
        probe::ProcessEventsFor(1500);
        EXPECT_EQ(target.browser.LocationURL(), "about:blank");
    }
    EXPECT_EQ(opener.browser.LocationURL(), Site().Http("/popup.html"));
}

INSTANTIATE_TEST_SUITE_P(Answers, NewWindowTest,
                         ::testing::Values(NewWindowCase{"HandedBack", true, false, true},
                                           NewWindowCase{"HandedBackButCancelled", true, true, false},
                                           NewWindowCase{"NoneHandedBack", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTest, ScriptOpenedWindowOpensInTheControlHandedBack) {
    TestForm& opener = Shown();
    TestForm& target = Load<TestForm>();
    target.Show();
    opener.browser.NewWindow2 = [&](WebBrowser*& browser, bool&) { browser = &target.browser; };
    opener.browser.Navigate(Site().Http("/popup.html"));
    ASSERT_TRUE(probe::WaitForLoad(opener.browser));
    PostClick(PageWindowOf(opener), 50, 135);  // the window.open button
    EXPECT_TRUE(probe::WaitUntil([&] { return target.browser.LocationURL() == Site().Http("/popup-target.html"); }));
}

// A window first shown by the new-window handler shows once its page has asked for its address, so that the
// window's making does not hold the request up; one whose page asks for nothing, or whose handler cancels, shows
// all the same.
TEST_F(BrowserTest, AWindowShownForANewWindowShowsOnceItsPageIsAskedForAndWithoutARequestToo) {
    TestForm& opener = Shown();
    opener.browser.Navigate(Site().Http("/popup.html"));
    ASSERT_TRUE(probe::WaitForLoad(opener.browser));
    const struct {
        const char* name;
        int y;  // the link, or the button that writes the new window
        bool cancel;
        const char* title;  // the new window's, when it opens
    } cases[] = {{"link", 50, false, "Popup target"}, {"written", 185, false, "Written"}, {"cancelled", 50, true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestForm* target = nullptr;
        bool visibleInHandler = true;
        opener.browser.NewWindow2 = [&](WebBrowser*& browser, bool& cancel) {
            target = &Load<TestForm>();
            target->Show();
            visibleInHandler = target->Visible();
            browser = &target->browser;
            cancel = c.cancel;
        };
        PostClick(PageWindowOf(opener), 50, c.y);
        ASSERT_TRUE(probe::WaitUntil([&] { return target != nullptr; }, 5000));
        EXPECT_FALSE(visibleInHandler) << "held while the handler runs";
        ASSERT_TRUE(probe::WaitUntil([&] { return target->Visible(); }, 5000));
        if (c.cancel) {
            probe::ProcessEventsFor(300);
            EXPECT_FALSE(target->browser.HasPage());
        } else {
            ASSERT_TRUE(probe::WaitUntil([&] { return probe::Eval(target->browser, "document.title") == c.title; }));
        }
        Unload(*target);
        probe::ProcessEventsFor(100);
    }
}

TEST_F(BrowserTest, DocumentCompleteSeesTheBodyTextExactlyAndTheAddressTheBrowserEndedOn) {
    TestForm& form = Shown();
    form.browser.SetBodyTextAddress(Site().Http("/flag"));
    Site().SetFlagBody("  1  \r\n");
    ASSERT_TRUE(form.Open(Site().Http("/flag")));
    EXPECT_EQ(form.completed.back().url, Site().Http("/flag"));
    ASSERT_TRUE(form.completed.back().body.has_value());
    EXPECT_EQ(*form.completed.back().body, "  1  \n") << "a text page's line break reaches the handler";
    EXPECT_EQ(form.browser.DocumentBodyText(), form.completed.back().body) << "and stays after it";

    // A redirect: the final address, not the one asked for, and no text: only the flag page's text is read.
    ASSERT_TRUE(form.Open(Site().Http("/flag-redirect")));
    EXPECT_EQ(form.completed.back().url, Site().Http("/other.html"));
    EXPECT_EQ(form.completed.back().body, std::nullopt);
    EXPECT_EQ(form.browser.DocumentBodyText(), std::nullopt) << "nor is the flag page's kept past another page";
    form.browser.SetBodyTextAddress(Site().Http("/other.html"));
    ASSERT_TRUE(form.Open(Site().Http("/other.html")));
    EXPECT_EQ(form.completed.back().body, std::optional<std::string>("other page"));

    // A failed load: the attempted address, with whatever the error page says.
    ASSERT_TRUE(form.Open(Site().Http("/missing.html")));
    EXPECT_EQ(form.completed.back().url, Site().Http("/missing.html"));

    // A document without a body, at the body-text address as the browser writes it.
    const std::string svg = "data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'></svg>";
    ASSERT_TRUE(form.Open(svg));
    form.browser.SetBodyTextAddress(form.completed.back().url);
    ASSERT_TRUE(form.Open(Site().Http("/other.html")));
    ASSERT_TRUE(form.Open(svg));
    EXPECT_EQ(form.completed.back().body, std::nullopt);
}

TEST_F(BrowserTest, NavigateCompleteComesForThePageAndEachFrame) {
    TestForm& form = Shown();
    const std::string plain = Site().Http("/plain.html");
    const std::string other = Site().Http("/other.html");
    // The page also logs a line shaped like a frame report: only the layer's own reports count.
    const std::string page = "data:text/html,<iframe src='" + plain + "'></iframe><iframe src='" + other +
                             "'></iframe><script>console.log('0 http://forged/')</script>";
    ASSERT_TRUE(form.Open(page));
    auto has = [&](const std::string& url) {
        return std::find(form.navigated.begin(), form.navigated.end(), url) != form.navigated.end();
    };
    EXPECT_TRUE(probe::WaitUntil([&] { return has(plain) && has(other); }, 5000));
    EXPECT_EQ(form.navigated.size(), 3u);
    EXPECT_FALSE(has("http://forged/"));
    EXPECT_EQ(form.completed.size(), 1u) << "frames raise no DocumentComplete of their own";

    // The same address once more still completes a navigation.
    form.navigated.clear();
    ASSERT_TRUE(form.Open(plain));
    ASSERT_TRUE(form.Open(plain));
    EXPECT_EQ(form.navigated, (std::vector<std::string>{plain, plain}));
}

// A window's first page is about:blank; an address asked for at any moment of that load is loaded and completes
// with its events, after about:blank's own.
TEST_F(BrowserTest, NavigatingWhileTheFirstBlankPageLoadsStillCompletes) {
    for (int afterMs : {0, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(afterMs);
        TestForm& form = Shown();
        form.browser.Navigate("about:blank");
        probe::ProcessEventsFor(afterMs);
        const std::string url = Site().Http("/plain.html?after=" + std::to_string(afterMs));
        form.browser.Navigate(url);
        auto completed = [&] {
            return std::any_of(form.completed.begin(), form.completed.end(),
                               [&](const TestForm::Completed& c) { return c.url == url; });
        };
        EXPECT_TRUE(probe::WaitUntil(completed, 15000));
        ASSERT_FALSE(form.navigated.empty());
        EXPECT_EQ(form.navigated.back(), url);
        EXPECT_EQ(form.browser.LocationURL(), url);
        Unload(form);
    }
}

// The engine keeps working while the thread sleeps: a load asked for before the sleep is done when it ends, and
// one yield brings its events. The program itself stays asleep: no timer, posted message or control event runs
// until that yield, where the control's events come in their order.
TEST_F(BrowserTest, SleepLetsThePageLoadAndHoldsTheProgramsEventsToTheNextYield) {
    TestForm& form = Shown();
    ASSERT_TRUE(form.Open(Site().Http("/plain.html")));
    int ticks = 0;
    platform::Timer timer(form, 5, true);
    timer.OnTimer = [&] { ++ticks; };
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    const size_t navigated = form.navigated.size();
    const size_t texts = form.statusTexts.size();

    form.browser.Navigate("about:blank");
    Sleep(600);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(posted);
    EXPECT_EQ(form.navigated.size(), navigated);
    EXPECT_EQ(form.statusTexts.size(), texts);

    DoEvents();
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 1);
    ASSERT_EQ(form.navigated.size(), navigated + 1) << "the page did not load during the sleep";
    EXPECT_EQ(form.navigated.back(), "about:blank");
    ASSERT_GE(form.statusTexts.size(), texts + 2);
    EXPECT_EQ(form.statusTexts[texts], "正在打开网页 about:blank...");
    EXPECT_EQ(form.statusTexts.back(), "完成");
}

TEST_F(BrowserTest, StatusTextShowsLoadingTheHoveredLinkAndEmptyWhenItIsLeft) {
    TestForm& form = Shown();
    const std::string url = Site().Http("/popup-target.html");
    ASSERT_TRUE(form.Open(url));
    ASSERT_FALSE(form.statusTexts.empty());
    EXPECT_EQ(form.statusTexts.front(), "正在打开网页 " + url + "...");
    EXPECT_EQ(form.statusTexts.back(), "完成");

    form.statusTexts.clear();
    const HWND page = PageWindowOf(form);
    probe::ProcessEventsFor(300);
    MoveMouse(page, 50, 50);
    ASSERT_TRUE(probe::WaitUntil([&] { return !form.statusTexts.empty(); }, 5000));
    EXPECT_EQ(form.statusTexts.back(), Site().Http("/plain.html"));
    MoveMouse(page, 600, 400);
    ASSERT_TRUE(probe::WaitUntil([&] { return form.statusTexts.size() == 2; }, 5000));
    EXPECT_EQ(form.statusTexts.back(), "");
}

TEST_F(BrowserTest, HandlerThatUnloadsTheFormEndsTheEventsQuietly) {
    TestForm& form = Shown();
    int completions = 0;
    form.browser.NavigateComplete2 = [&](WebBrowser&, const std::string&) { Unload(form); };
    form.browser.DocumentComplete = [&](WebBrowser&, const std::string&) { ++completions; };
    form.browser.Navigate(Site().Http("/plain.html"));
    EXPECT_TRUE(probe::WaitUntil([] { return Forms().empty(); }, 15000));
    probe::ProcessEventsFor(500);
    EXPECT_LE(completions, 1);
}

class DialogForm : public TestForm {
public:
    explicit DialogForm(bool* destroyed) : destroyed_(destroyed) {}
    ~DialogForm() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

// A page's script dialog runs a loop of its own. The form unloaded inside that loop (its popup losing the focus
// to the dialog, the tray's exit) closes the dialog with it, and the form's object goes once the dialog returned.
TEST_F(BrowserTest, ScriptDialogsCloseWithTheirUnloadedFormWhichGoesOnlyAfterThem) {
    // Leaving a page asks through the same dialog as confirm(); the browser shows it only after a real user's
    // gesture, which a headless run cannot give.
    for (const char* dialog : {"alert('a')", "confirm('c')", "prompt('p', 'x')"}) {
        SCOPED_TRACE(dialog);
        bool destroyed = false;
        DialogForm& form = Load<DialogForm>(&destroyed);
        form.Show();
        ASSERT_TRUE(form.Open(Site().Http("/blank.html")));
        bool sawDialog = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (sawDialog || !QApplication::activeModalWidget()) return;
            sawDialog = true;
            Unload(form);
        });
        watch.start();
        // The dialog opens from the page's next task, after this script has answered.
        probe::Eval(form.browser, std::string("setTimeout(function () { ") + dialog + "; }, 0)");
        EXPECT_TRUE(probe::WaitUntil([&] { return destroyed; }, 10000));
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog went with its window";
        EXPECT_TRUE(Forms().empty());
    }
}

}  // namespace
