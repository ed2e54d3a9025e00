// The remote flag and the notice popup: the flag rule, the real flag browser against the fixture site, the
// one-shot notice check, and the popup Form3 with its layout, slide-in, close, slide-out and removal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "account/form1.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "notice/flag_check.h"
#include "notice/form3.h"
#include "notice/taskbar_height.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/program_site.h"

namespace {

using app::Form10;
using notice::Form3;

// True in the child process that RedirectedOrUnreachableFlagPageSetsNothing starts with this
// variable set to "1". The fixture's tests skip themselves there, and NoticeChild skips itself
// everywhere else.
bool InChild() { return !qEnvironmentVariableIsEmpty("ZANTORO_CHILD_MODE"); }

// The program's fixed settings are read once per process: they point at the test's site before anything reads them.
fixture::Site& Site() { return programsite::Site(); }

void UnloadEverything() { programsite::UnloadEverything(); }

// Form positions and sizes are in twips while Qt measures in pixels. An inch is 1440 twips, so a
// screen at 96 dots per inch has 15 twips to a pixel.
int Tpp() { return platform::Screen::TwipsPerPixelY(); }
int ScreenHeight() { return platform::Screen::Height(); }

// --- the flag rule

TEST(FlagAfterDocument, OnlyTheFlagPagesBodyOneWithSpacesAroundItSetsTheFlag) {
    // The address is compared character by character: the rows below expect no flag for the same
    // address with a slash added or with its scheme in capitals.
    const std::string flag = "https://maker.test/flag";
    struct Row {
        std::string before, url;
        std::optional<std::string> body;
        std::string after;
    };
    // Spaces around the body are ignored, but a tab, a line feed or a carriage return makes it
    // something other than "1". A flag that is already "1" survives a body of "0", a missing body
    // and a foreign address, so the rule can set the flag but not clear it.
    const Row rows[] = {
        {"", flag, "1", "1"},
        {"", flag, "  1 ", "1"},
        {"", flag, "1\n", ""},
        {"", flag, "\t1", ""},
        {"", flag, "1\r\n", ""},
        {"", flag, "2", ""},
        {"", flag, "11", ""},
        {"", flag, "1 1", ""},
        {"", flag, "", ""},
        {"", flag, "   ", ""},
        {"", flag, std::nullopt, ""},
        {"", "https://maker.test/other", "1", ""},
        {"", flag + "/", "1", ""},
        {"", "HTTPS://maker.test/flag", "1", ""},
        {"1", flag, "0", "1"},
        {"1", flag, std::nullopt, "1"},
        {"1", "https://maker.test/other", "", "1"},
    };
    for (const Row& r : rows) {
        // The "(none)" text tells a missing body from an empty one in a failure message; the two
        // are separate rows.
        SCOPED_TRACE("url " + r.url + ", body [" + r.body.value_or("(none)") + "], flag before [" + r.before + "]");
        EXPECT_EQ(notice::FlagAfterDocument(r.before, r.url, flag, r.body), r.after);
    }
}

// --- GetTaskbarHeight

TEST(TaskbarHeight, IsTheStripBelowTheWorkAreaInTwips) {
    struct Row {
        double screenTwips, tpp;
        int workAreaBottom;
        int expected;
        const char* why;
    };
    // The first row works out as 11520 / 15 = 768 pixels of screen, less a work area ending at
    // 728, which leaves 40 pixels, or 600 twips. The last two rows leave 1 and 3 pixels at 12.5
    // twips each, 12.5 and 37.5, and pin rounding of halves to the even number: 12 and 38, where
    // rounding halves up would give 13 for the first.
    const Row rows[] = {
        {11520, 15, 728, 600, "a 40-pixel taskbar at the bottom of a 768-pixel screen"},
        {11520, 15, 768, 0, "no taskbar at the bottom: at the top, at a side, or hidden"},
        {9600, 12.5, 767, 12, "12.5 twips go to the even 12"},
        {9600, 12.5, 765, 38, "37.5 twips go to the even 38"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(notice::TaskbarHeightFrom(r.screenTwips, r.tpp, r.workAreaBottom), r.expected);
    }
    // This desktop's: the strip between the work area and the bottom of the primary screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    // QRect's bottom() is one less than top plus height. Both rectangles carry the same offset, so
    // it cancels out and the difference is the true height of the strip in pixels.
    const int strip = screen->geometry().bottom() - screen->availableGeometry().bottom();
    EXPECT_EQ(notice::GetTaskbarHeight(), strip * Tpp());
}

// --- the real flag browser

class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so a child process does not
        // repeat the fixture's tests. TearDown still runs after it.
        if (InChild()) GTEST_SKIP();
        Site();
        // Message boxes that go through the platform layer are answered with OK at once, so that
        // none waits for a user during an unattended run.
        platform::seams::SetMessageBoxHook([](const platform::MessageBoxCall&) { return platform::vbOK; });
    }
    // The forms are unloaded while the hook is still in place, so a message box raised during the
    // unload is answered as well.
    void TearDown() override {
        UnloadEverything();
        platform::seams::SetMessageBoxHook(nullptr);
    }

    // Timer4 is stopped right after loading so that its handler does not act in the middle of a
    // test. Timer3 is left as the form set it, because the tests check its state and fire it by
    // hand.
    Form10& LoadMain() {
        Form10& main = platform::Load<Form10>();
        main.Timer4.SetEnabled(false);
        return main;
    }

    // Loads the flag page into the main window's flag browser, as the start-up sequence does, and waits for
    // its DocumentComplete; returns the addresses completed.
    std::vector<std::string> LoadFlagPage(Form10& main) {
        std::vector<std::string> completed;
        // The form's own handler is kept and called first, so by the time an address is recorded
        // the flag has already been decided for it. A caller can read NoticeFlag as soon as this
        // method returns.
        auto own = main.WebBrowser2.DocumentComplete;
        main.WebBrowser2.DocumentComplete = [&](platform::WebBrowser& b, const std::string& url) {
            own(b, url);
            completed.push_back(url);
        };
        main.WebBrowser2.Navigate(app::Settings().flagUrl);
        // An EXPECT rather than an ASSERT: the method returns a value, which ASSERT does not
        // allow, and after a timeout the handler below must still be put back. A timeout gives the
        // caller an empty list.
        EXPECT_TRUE(probe::WaitUntil([&] { return !completed.empty(); }, 15000));
        // The temporary handler refers to local variables of this method, so it has to be replaced
        // before they go out of scope; a later completion would otherwise write to a dead list.
        main.WebBrowser2.DocumentComplete = own;
        return completed;
    }

    // The main window's one notice check, with the flag as given.
    Form3* NoticeCheckWith(const std::string& flag) {
        // Sets the flag directly, without loading the flag page, then fires the check by hand
        // instead of waiting out its minute. The result is null when the check shows no popup.
        Form10& main = LoadMain();
        main.NoticeFlag = flag;
        platform::seams::Tick(main.Timer3);
        return notice::NoticePopup();
    }
};

TEST_F(NoticeTest, FlagBrowserSetsTheFlagOnlyForABodyOfOneAndKeepsIt) {
    Form10& main = LoadMain();
    struct Row {
        const char* body;
        const char* flag;
    };
    // In this order: a "1" once set is never cleared, so the answers that set it come last.
    for (const Row& r :
         {Row{"1\n", ""}, Row{"2", ""}, Row{"", ""}, Row{"\t1", ""}, Row{" 1 ", "1"}, Row{"0", "1"}, Row{"1", "1"}}) {
        SCOPED_TRACE(std::string("body [") + r.body + "]");
        Site().SetFlagBody(r.body);
        EXPECT_EQ(LoadFlagPage(main), (std::vector<std::string>{app::Settings().flagUrl}));
        EXPECT_EQ(main.NoticeFlag, r.flag);
    }
}

TEST_F(NoticeTest, FlagBrowserLetsGoOfItsPageOnceTheFlagPageAnsweredOrFailedAndStaysInTheForm) {
    quint16 closedPort = 0;
    {
        // Listening on port 0 makes the system pick a free port. The server closes at the end of
        // this block, so a later connection to that port finds nobody listening.
        QTcpServer probePort;
        ASSERT_TRUE(probePort.listen(QHostAddress::LocalHost, 0));
        closedPort = probePort.serverPort();
    }
    struct Row {
        const char* what;
        std::string url;
        const char* flag;
    };
    for (const Row& r : {Row{"answered", app::Settings().flagUrl, "1"},
                         Row{"failed", "http://127.0.0.1:" + std::to_string(closedPort) + "/flag", ""}}) {
        SCOPED_TRACE(r.what);
        // Each row gets a fresh window; otherwise the "1" from the answered row would still be set
        // when the failed row expects an empty flag.
        Form10& main = LoadMain();
        main.Show();
        Site().SetFlagBody("1");
        long long renderer = 0;
        bool completed = false;
        auto own = main.WebBrowser2.DocumentComplete;
        main.WebBrowser2.DocumentComplete = [&](platform::WebBrowser& b, const std::string& url) {
            // The renderer's process id is read before the form's own handler runs, since the page
            // is let go once the answer has been handled and could no longer be asked.
            renderer = probe::RendererPid(b);
            own(b, url);
            completed = true;
        };
        main.WebBrowser2.Navigate(r.url);
        ASSERT_TRUE(probe::WaitUntil([&] { return completed; }, 15000));
        EXPECT_EQ(main.NoticeFlag, r.flag);
        EXPECT_TRUE(probe::WaitUntil([&] { return !main.WebBrowser2.HasPage(); }));
        // Without a positive process id there is no renderer to wait for, and the check on HasPage
        // above stands alone.
        if (renderer > 0) {
            EXPECT_TRUE(probe::WaitUntil([&] { return probe::ProcessEnded(renderer); }, 15000));
        }
        EXPECT_TRUE(main.WebBrowser1.HasPage()) << "the page browser keeps its page";
        // Letting go of the page must leave the control itself in place: its window still exists,
        // still belongs to the main window and is still visible.
        EXPECT_TRUE(platform::IsWindow(main.WebBrowser2.hWnd()));
        EXPECT_EQ(platform::GetParent(main.WebBrowser2.hWnd()), main.hWnd());
        EXPECT_TRUE(main.WebBrowser2.Visible());
        UnloadEverything();
    }
}

// The flag page at another address: run in a child process of this test, since the address is fixed for a run.
TEST(NoticeChild, DISABLED_FlagAnswer) {
    // The DISABLED_ prefix keeps this out of ordinary runs. The skip covers a run that asks for
    // disabled tests without being the child.
    if (!InChild()) GTEST_SKIP();
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    std::vector<std::string> completed;
    auto own = main.WebBrowser2.DocumentComplete;
    main.WebBrowser2.DocumentComplete = [&](platform::WebBrowser& b, const std::string& url) {
        own(b, url);
        completed.push_back(url);
    };
    main.WebBrowser2.Navigate(app::Settings().flagUrl);
    // The result is not checked here. On a timeout the child prints no "completed" line, and the
    // parent's comparison fails with the list it did get.
    probe::WaitUntil([&] { return !completed.empty(); }, 15000);
    probe::ProcessEventsFor(1000);  // anything that completes later counts too
    // These lines are the child's whole report to its parent, which finds them by their "completed
    // " and "flag [" beginnings and ignores the rest of the output. A change of wording has to be
    // made on both sides.
    for (const std::string& url : completed) std::printf("completed %s\n", url.c_str());
    std::printf("flag [%s]\n", main.NoticeFlag.c_str());
    std::fflush(stdout);
    main.ExitRequested = true;
    platform::Unload(main);
}

TEST_F(NoticeTest, RedirectedOrUnreachableFlagPageSetsNothing) {
    quint16 closedPort = 0;
    {
        QTcpServer probePort;
        ASSERT_TRUE(probePort.listen(QHostAddress::LocalHost, 0));
        closedPort = probePort.serverPort();
    }
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort) + "/flag";
    struct Row {
        const char* what;
        std::string flagUrl;
        std::string completed;
        std::string flag;
    };
    Site().SetFlagBody("1");
    // The first row is the control: it shows that a child can report a "1", which gives the empty
    // results below it their meaning. The redirect completes under the address it ends at, not the
    // flag's. The server error completes under the flag's own address with a body of "1", so a
    // matching address and body are not enough.
    const Row rows[] = {
        {"the flag page itself (the harness can see a 1)", Site().Http("/flag"), Site().Http("/flag"), "1"},
        {"a redirect to another page", Site().Http("/flag-redirect"), Site().Http("/other.html"), ""},
        {"a server that does not answer", unreachable, unreachable, ""},
        {"a server error whose body is 1", Site().Http("/flag-error"), Site().Http("/flag-error"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QProcess child;
        // The child inherits the whole environment and gets two additions, its mode and the flag
        // address for this row.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZANTORO_CHILD_MODE", "1");
        env.insert("ZANTORO_FLAG_URL", QString::fromStdString(r.flagUrl));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=NoticeChild.DISABLED_FlagAnswer"});
        ASSERT_TRUE(child.waitForStarted());
        // The site answers from this process's event loop while the child loads.
        ASSERT_TRUE(probe::WaitUntil([&] { return child.state() == QProcess::NotRunning; }, 60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        std::vector<std::string> completed;
        // Stays "(none)" if the child ends before it reports, so that a crash or a skip cannot
        // pass for an empty flag.
        std::string flag = "(none)";
        for (const QString& line : out.split('\n')) {
            if (line.startsWith("completed ")) completed.push_back(line.mid(10).toStdString());
            // The prefix "flag [" is 6 characters long and chopped(1) drops the closing bracket,
            // so "flag [1]" gives "1" and "flag []" gives an empty flag.
            if (line.startsWith("flag [")) flag = line.mid(6).chopped(1).toStdString();
        }
        EXPECT_EQ(completed, (std::vector<std::string>{r.completed}));
        EXPECT_EQ(flag, r.flag);
    }
}

// A build without the maker's addresses, run in a child process with none in its environment either: the
// start-up sequence asks for no flag page, no notice shows whatever the flag, and the tray's "更新" is greyed out.
TEST(NoticeChild, DISABLED_WithoutMakerAddresses) {
    if (!InChild()) GTEST_SKIP();
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    platform::seams::Tick(main.Timer4);
    probe::ProcessEventsFor(1500);
    EXPECT_EQ(main.WebBrowser1.LocationURL(), app::Settings().entryUrl) << "the sequence ran";
    EXPECT_FALSE(main.WebBrowser2.HasPage()) << main.WebBrowser2.LocationURL();
    EXPECT_EQ(main.WebBrowser2.LocationURL(), "");

    EXPECT_FALSE(main.mnu_Update.Enabled());
    QMenu* menu = platform::seams::WidgetOf(main.hWnd())->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    int updates = 0;
    for (QAction* action : menu->actions()) {
        if (action->text() != QStringLiteral("更新")) continue;
        ++updates;
        EXPECT_FALSE(action->isEnabled()) << "shown greyed out";
    }
    EXPECT_EQ(updates, 1);

    main.NoticeFlag = "1";
    platform::seams::Tick(main.Timer3);
    EXPECT_EQ(notice::NoticePopup(), nullptr);
    main.ExitRequested = true;
    platform::Unload(main);
}

TEST_F(NoticeTest, ABuildWithoutTheMakersAddressesAsksForNoneShowsNoNoticeAndGreysUpdateOut) {
    const app::MakerAddresses built = app::BuiltInMakerAddresses();
    if (!built.flagUrl.empty() || !built.noticeUrl.empty() || !built.updateUrl.empty())
        GTEST_SKIP() << "this build was given the maker's addresses";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZANTORO_CHILD_MODE", "1");
    for (const char* name : {"ZANTORO_FLAG_URL", "ZANTORO_NOTICE_URL", "ZANTORO_UPDATE_URL"}) env.remove(name);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=NoticeChild.DISABLED_WithoutMakerAddresses"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(probe::WaitUntil([&] { return child.state() == QProcess::NotRunning; }, 60000));
    const std::string out = child.readAllStandardOutput().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// --- the notice check

TEST_F(NoticeTest, NoticeCheckRunsOnceAMinuteAfterLoadAndShowsThePopupOnlyForAOne) {
    // The " 1" row shows that the check compares the flag as it stands. Spaces are ignored when a
    // page's body is judged, not here.
    for (const char* flag : {"", "0", " 1", "1"}) {
        SCOPED_TRACE(std::string("flag [") + flag + "]");
        Form10& main = LoadMain();
        EXPECT_EQ(main.Timer3.Interval(), 60000);
        EXPECT_TRUE(main.Timer3.Enabled());
        main.NoticeFlag = flag;
        platform::seams::Tick(main.Timer3);
        // The tick switches its own timer off whether or not a popup was shown, so a window makes
        // this check once after it is loaded.
        EXPECT_FALSE(main.Timer3.Enabled());
        Form3* popup = notice::NoticePopup();
        EXPECT_EQ(popup != nullptr, std::string(flag) == "1");
        if (popup) {
            EXPECT_TRUE(popup->Visible());
        }
        UnloadEverything();
    }
}

TEST_F(NoticeTest, FlagFromTheRealPageThenTheTickShowsThePopupAndAPopUpWindowsTickShowsNothing) {
    Form10& main = LoadMain();
    platform::WebBrowser* target = nullptr;
    bool cancel = false;
    main.WebBrowser1_NewWindow2(target, cancel);
    Form10& popupWindow = *Form10::Instances()[1];
    Site().SetFlagBody("1");
    LoadFlagPage(main);
    ASSERT_EQ(main.NoticeFlag, "1");

    // A pop-up window never loads the flag page: its own check shows nothing.
    EXPECT_EQ(popupWindow.Timer3.Interval(), 60000);
    EXPECT_TRUE(popupWindow.Timer3.Enabled());
    platform::seams::Tick(popupWindow.Timer3);
    EXPECT_FALSE(popupWindow.Timer3.Enabled());
    EXPECT_EQ(notice::NoticePopup(), nullptr);

    platform::seams::Tick(main.Timer3);
    ASSERT_NE(notice::NoticePopup(), nullptr);
    EXPECT_TRUE(notice::NoticePopup()->Visible());
}

// --- the popup

void ExpectAt(const platform::Control& control, int left, int top, int width, int height) {
    EXPECT_EQ(control.Left(), left);
    EXPECT_EQ(control.Top(), top);
    EXPECT_EQ(control.Width(), width);
    EXPECT_EQ(control.Height(), height);
}

TEST_F(NoticeTest, PopupLayoutStartBelowTheScreenTopmostAndTheNoticePage) {
    Form3* popup = NoticeCheckWith("1");
    ASSERT_NE(popup, nullptr);
    // Where it starts, before any tick: right edge on the screen's, one popup height below the taskbar's top.
    EXPECT_EQ(popup->Left(), platform::Screen::Width() - 5415);
    // With a screen of 11520 twips and a taskbar of 600, the top starts at 11520 + 2775 - 600 =
    // 13695, which is 2175 twips below the bottom of the screen. Nothing is visible until the
    // slide-in brings it up.
    EXPECT_EQ(popup->Top(), ScreenHeight() + 2775 - notice::GetTaskbarHeight());
    EXPECT_EQ(popup->Width(), 5415);
    EXPECT_EQ(popup->Height(), 2775);
    EXPECT_EQ(popup->ScaleWidth(), 5415) << "no border";
    EXPECT_EQ(popup->ScaleHeight(), 2775);
    QWidget* window = platform::seams::WidgetOf(popup->hWnd());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool is a value made of several bits that it shares with other window types, so the type
    // has to be masked out and compared whole; testing with a plain & would also match a dialog.
    EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Tool) << "no taskbar button";
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(popup->Visible());

    ExpectAt(popup->WebBrowser2, 0, 360, 5415, 2415);
    ExpectAt(popup->Label1, 5160, 0, 255, 255);
    // The title strip starts 120 twips above the window and ends at -120 + 495 = 375, just past
    // the browser's top at 360. The browser then fills the rest, as 360 + 2415 = 2775.
    ExpectAt(popup->Label3, 0, -120, 5415, 495);
    ExpectAt(popup->Shape1, 0, 0, 5415, 2775);
    EXPECT_EQ(popup->Label1.Caption(), "×");
    EXPECT_EQ(popup->Label3.Caption(), std::string(47, ' ') + "系统消息");
    EXPECT_TRUE(popup->WebBrowser2.Visible());
    EXPECT_EQ(popup->Timer1.Interval(), 10);
    // Timer1 drives the slide-in and Timer2 the slide-out, so a new popup has just the first one
    // running.
    EXPECT_TRUE(popup->Timer1.Enabled());
    EXPECT_EQ(popup->Timer2.Interval(), 10);
    EXPECT_FALSE(popup->Timer2.Enabled());

    // It shows the notice page.
    ASSERT_TRUE(probe::WaitForLoad(popup->WebBrowser2, app::Settings().noticeUrl));
    EXPECT_EQ(probe::Eval(popup->WebBrowser2, "document.body.innerText"), "系统消息测试");

    // The title strip lies over the outline's top edge, white on violet; the window shows no colour of its own.
    const QImage image = window->grab().toImage();
    // Row 0 is where the outline's top edge lies and row 20 is inside the title strip. The same
    // colour in both shows that the strip is drawn over the outline.
    EXPECT_EQ(QColor(image.pixel(50, 0)), QColor(107, 10, 254));
    EXPECT_EQ(QColor(image.pixel(50, 20)), QColor(107, 10, 254));
}

TEST_F(NoticeTest, SlidesInBy50PerTickAndRestsOnTopOfTheTaskbar) {
    Form3* popup = NoticeCheckWith("1");
    ASSERT_NE(popup, nullptr);
    // With a screen of 11520 twips and a taskbar of 600, the popup rests at 11520 - 2775 - 600 =
    // 8145, its bottom edge on the taskbar's top.
    const int rest = ScreenHeight() - 2775 - notice::GetTaskbarHeight();
    // The count limits the loop, so a popup that does not come to rest fails the test instead of
    // hanging it.
    int ticks = 0;
    // Ticks fired here, with no event processed between them, so that the real 10 ms timer adds none.
    while (popup->Timer1.Enabled() && ticks < 1000) {
        const int before = popup->Top();
        platform::seams::Tick(popup->Timer1);
        ++ticks;
        if (popup->Timer1.Enabled()) {
            // 50 twips, to the nearest whole pixel; it keeps rising until its bottom reaches the screen's.
            EXPECT_NEAR(popup->Top(), before - 50, Tpp() / 2.0);
            EXPECT_GT(popup->Top(), ScreenHeight() - 2775);
        } else {
            // The last tick is not a plain step of 50. Once a step would bring the popup's bottom
            // to the screen's, the tick stops the timer and puts the popup at its resting place,
            // higher by the height of the taskbar. So this checks where the step would have gone,
            // not how far the popup moved.
            EXPECT_LE(before - 50, ScreenHeight() - 2775 + Tpp() / 2.0);
        }
    }
    EXPECT_FALSE(popup->Timer1.Enabled());
    EXPECT_EQ(popup->Top(), rest);
    EXPECT_GT(ticks, 2 * 2775 / 50 - 1);
    EXPECT_EQ(popup->Left(), platform::Screen::Width() - 5415) << "it only moves up";
    EXPECT_FALSE(popup->Timer2.Enabled());

    // The real timer does the same by itself.
    UnloadEverything();
    // The popup is fetched again because the unload above ended the first one.
    popup = NoticeCheckWith("1");
    ASSERT_TRUE(probe::WaitUntil([&] { return !popup->Timer1.Enabled(); }, 10000));
    EXPECT_EQ(popup->Top(), rest);
}

TEST_F(NoticeTest, CloseLabelStartsTheSlideOutBy60PerTickAndThePopupUnloadsBelowTheScreen) {
    Form3* popup = NoticeCheckWith("1");
    ASSERT_NE(popup, nullptr);
    while (popup->Timer1.Enabled()) platform::seams::Tick(popup->Timer1);
    // The slide-in has ended by now, so Timer2 alone moves the popup from here on and the steps
    // can be counted exactly.
    const int rest = popup->Top();

    popup->Label1.Click();
    EXPECT_TRUE(popup->Timer2.Enabled());
    EXPECT_EQ(popup->Top(), rest) << "nothing moves at the click itself";
    EXPECT_TRUE(popup->IsLoaded());
    int ticks = 0;
    while (popup->IsLoaded() && ticks < 1000) {
        const int before = popup->Top();
        platform::seams::Tick(popup->Timer2);
        ++ticks;
        if (popup->IsLoaded()) {
            EXPECT_NEAR(popup->Top(), before + 60, Tpp() / 2.0);
            // A popup that is still loaded must still have its top above the bottom of the screen;
            // the tick that takes it there or further unloads it.
            EXPECT_LT(popup->Top(), ScreenHeight());
            EXPECT_TRUE(popup->Timer2.Enabled());
        }
    }
    EXPECT_FALSE(popup->IsLoaded());
    EXPECT_FALSE(popup->Timer2.Enabled());
    EXPECT_EQ(notice::NoticePopup(), nullptr);
    // This is the distance divided by 60, rounded up. With a taskbar of 600 twips the distance is
    // 2775 + 600 = 3375, and (3375 + 59) / 60 gives 57 ticks.
    EXPECT_EQ(ticks, (ScreenHeight() - rest + 59) / 60);
}

TEST_F(NoticeTest, LosingTheFocusSlidesThePopupOut) {
    Form10& main = LoadMain();
    main.Show();
    main.NoticeFlag = "1";
    platform::seams::Tick(main.Timer3);
    Form3* popup = notice::NoticePopup();
    ASSERT_NE(popup, nullptr);
    QWidget* window = platform::seams::WidgetOf(popup->hWnd());
    // The popup has to be the active window first, since it cannot lose a focus it does not have.
    ASSERT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == window; }, 10000));
    // Waits for the slide-in to end, so that the check after it shows a resting popup whose
    // slide-out has not begun.
    ASSERT_TRUE(probe::WaitUntil([&] { return !popup->Timer1.Enabled(); }, 10000));
    EXPECT_FALSE(popup->Timer2.Enabled());

    main.SetFocus();  // another window takes the focus
    // The slide-out may be over before this condition is next looked at, so an unloaded popup
    // counts as well as a running Timer2.
    ASSERT_TRUE(probe::WaitUntil([&] { return popup->Timer2.Enabled() || !popup->IsLoaded(); }, 10000));
    EXPECT_TRUE(probe::WaitUntil([&] { return notice::NoticePopup() == nullptr; }, 10000));
}

// A notice page that calls alert(): the dialog takes the focus from the popup, which slides out and unloads
// inside the dialog's own loop. The dialog goes with the popup, and nothing of the popup is freed under it.
// Notes every message box that shows, however briefly.
class DialogSpy : public QObject {
public:
    // A filter on the application object sees the events of every widget, so the dialog is noticed
    // without the test holding a pointer to it. The destructor takes the filter out before the spy
    // is gone.
    DialogSpy() { qApp->installEventFilter(this); }
    ~DialogSpy() override { qApp->removeEventFilter(this); }
    // Returns false in every case, so the events go on to their targets and the spy changes
    // nothing. Once set, seen stays true after the box has closed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) seen = true;
        return false;
    }
    bool seen = false;
};

TEST_F(NoticeTest, NoticePageWithAnAlertLosesTheFocusToItAndUnloadsSafely) {
    Form10& main = LoadMain();
    main.Show();
    DialogSpy spy;
    // Counts the watch ticks during which a modal dialog is open. At 20 ms each, more than 500 of
    // them means about ten seconds, and then the dialog is closed by force.
    int stuckTicks = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A popup that kept its place would leave the dialog open for good: the test fails instead of hanging.
        if (QWidget* dialog = QApplication::activeModalWidget(); dialog && ++stuckTicks > 500) dialog->close();
    });
    watch.start();
    // Shows the popup directly with the alerting page, since the notice check would load the
    // ordinary notice address.
    notice::ShowNoticePopup(Site().Http("/alert-notice.html"));
    ASSERT_NE(notice::NoticePopup(), nullptr);
    EXPECT_TRUE(probe::WaitUntil([] { return notice::NoticePopup() == nullptr; }, 20000));
    EXPECT_TRUE(spy.seen);
    // Gives work that is still queued time to run, so that anything late touching the removed
    // popup shows up inside this test.
    probe::ProcessEventsFor(300);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog went with the popup";
    // A count above 500 would mean that the watch closed the dialog, not the popup's removal.
    EXPECT_LE(stuckTicks, 500);
}

TEST_F(NoticeTest, CloseDuringTheSlideInSinksItSlowlyOutOfTheScreen) {
    Form3* popup = NoticeCheckWith("1");
    ASSERT_NE(popup, nullptr);
    // Half risen into view.
    while (popup->Top() > ScreenHeight() - 2775 / 2) platform::seams::Tick(popup->Timer1);
    // The popup must still be rising at the click, or the test would be repeating the plain
    // slide-out.
    ASSERT_TRUE(popup->Timer1.Enabled());
    const int atClick = popup->Top();
    popup->Label1.Click();

    // One pair is a tick of each timer, which stands in for the two real timers running side by
    // side at the same interval. The net movement is downwards, away from the height at which
    // Timer1 would stop, so both keep running until the popup is unloaded.
    int pairs = 0;
    while (popup->IsLoaded() && pairs < 1000) {
        const int before = popup->Top();
        platform::seams::Tick(popup->Timer1);
        if (popup->IsLoaded()) platform::seams::Tick(popup->Timer2);
        ++pairs;
        if (popup->IsLoaded()) {
            // 50 up and 60 down: 10 down for each pair, as near as whole pixels allow.
            EXPECT_NEAR(popup->Top(), before + 10, Tpp());
            // At 15 twips to a pixel, 50 up becomes 3 pixels and 60 down is 4, so each pair sinks
            // the popup by one pixel, or 15 twips. Rounding must not cancel the movement, or the
            // popup would hang in place.
            EXPECT_GT(popup->Top(), before);
            EXPECT_TRUE(popup->Timer1.Enabled()) << "it never comes to rest";
        }
    }
    EXPECT_FALSE(popup->IsLoaded());
    EXPECT_EQ(notice::NoticePopup(), nullptr);
    // From 1395 twips above the bottom of the screen the slide-out alone would need about 23
    // ticks; at 15 twips a pair it takes about 93.
    EXPECT_GT(pairs, (ScreenHeight() - atClick) / 60) << "slower than the slide-out alone";
}

TEST_F(NoticeTest, SettingsButtonRemovesThePopupAtOnceInEveryStateBeforeTheDialogOpens) {
    struct Row {
        const char* state;
        std::function<void(Form3&)> arrange;
    };
    const Row rows[] = {
        {"sliding in",
         [](Form3& p) {
             for (int i = 0; i < 20; ++i) platform::seams::Tick(p.Timer1);
         }},
        {"resting",
         [](Form3& p) {
             while (p.Timer1.Enabled()) platform::seams::Tick(p.Timer1);
         }},
        {"sliding out",
         [](Form3& p) {
             while (p.Timer1.Enabled()) platform::seams::Tick(p.Timer1);
             p.Label1.Click();
             platform::seams::Tick(p.Timer2);
         }},
        {"not loaded", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        Form10& main = LoadMain();
        main.Show();
        if (row.arrange) {
            main.NoticeFlag = "1";
            platform::seams::Tick(main.Timer3);
            ASSERT_NE(notice::NoticePopup(), nullptr);
            row.arrange(*notice::NoticePopup());
        }
        bool dialogShown = false;
        bool popupGone = false;
        // Runs inside the dialog's modal loop, long before a slide-out could have ended by itself.
        QTimer::singleShot(30, [&] {
            for (platform::Form* form : platform::Forms())
                if (auto* dialog = dynamic_cast<account::Form1*>(form)) {
                    dialogShown = dialog->Visible();
                    popupGone = notice::NoticePopup() == nullptr;
                    platform::Unload(*dialog);
                }
        });
        main.Command1.Click();
        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(popupGone);
        UnloadEverything();
    }
}

}  // namespace
