// The main window through the real layer and a real browser: layout, load steps, the start-up sequence,
// pop-up windows, close-to-hide, resizing and the exit sequence.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "account/account_values.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "desktop/mod_restrictsize.h"
#include "desktop/module1.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/linefile.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/notify_icon.h"
#include "platform/screen.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/program_site.h"
#include "tests/support/test_form.h"

namespace {

using app::Form10;
using platform::Twips;

// The entry page answers slowly, so the start-up sequence can be seen not to wait for it.
fixture::Site& Site() { return programsite::Site("/slow.html"); }

// Matches by prefix, so "/flag" also counts a request such as "/flag?x=1", and a longer path with
// the same start. The callers compare with a count taken earlier instead of expecting an absolute
// number.
long CountRequests(const std::string& path) {
    const auto requests = Site().Requests();
    return std::count_if(requests.begin(), requests.end(), [&](const std::string& r) { return r.rfind(path, 0) == 0; });
}

// Message boxes are recorded and answered with OK by the hook, so a prompt raised by a window
// under test cannot hold up the run.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its effect alone, before a test body loads its first window; the returned
        // reference is dropped.
        Site();
        platform::seams::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
            boxes.push_back(call);
            return platform::vbOK;
        });
    }
    void TearDown() override {
        // The windows go first, while the hook can still answer a box raised during unloading. The
        // hook must then be cleared, because its lambda holds a pointer to this fixture, which is
        // about to be destroyed.
        programsite::UnloadEverything();
        platform::seams::SetMessageBoxHook(nullptr);
    }
    std::vector<platform::MessageBoxCall> boxes;
};

// Compares in twips with no tolerance. The checks are non-fatal, so one run shows all four values
// of a misplaced control.
void ExpectAt(const platform::Control& control, const Twips& where) {
    EXPECT_EQ(control.Left(), where.left);
    EXPECT_EQ(control.Top(), where.top);
    EXPECT_EQ(control.Width(), where.width);
    EXPECT_EQ(control.Height(), where.height);
}

TEST_F(MainWindowTest, LoadsWithItsLayoutTimersMenuAndProcedureLayers) {
    Form10& main = platform::Load<Form10>();
    ASSERT_EQ(Form10::MainWindow(), &main);

    struct Button {
        platform::CommandButton& control;
        const char* caption;
        Twips where;
    };
    for (const Button& b : {Button{main.Command2, "登陆页面(&F)", {0, 1800, 1335, 495}},
                            Button{main.Command31, "填写登陆(&Z)", {0, 3600, 1335, 615}},
                            Button{main.Command32, "填写查询(&C)", {0, 4800, 1335, 615}},
                            Button{main.Command1, "设置帐号(&W)", {0, 6720, 1335, 495}}}) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.control.Caption(), b.caption);
        ExpectAt(b.control, b.where);
    }
    ExpectAt(main.Frame1, {6720, 3720, 5415, 1455});
    ExpectAt(main.Label3, {240, 480, 5055, 495});
    EXPECT_EQ(main.Label3.Caption(), "正在加载，请稍候。。。");
    ExpectAt(main.WebBrowser2, {8400, 120, 735, 615});
    EXPECT_TRUE(main.Frame1.Visible());
    EXPECT_EQ(main.Caption(), "");

    struct TimerRow {
        platform::Timer& timer;
        int interval;
    };
    for (const TimerRow& t : {TimerRow{main.Timer4, 200}, TimerRow{main.Timer1, 800}, TimerRow{main.Timer2, 900},
                              TimerRow{main.Timer3, 60000}}) {
        EXPECT_EQ(t.timer.Interval(), t.interval);
        EXPECT_TRUE(t.timer.Enabled());
    }

    std::vector<std::string> items;
    for (platform::Menu* item : main.mnuRight.Items()) items.push_back(item->Caption());
    EXPECT_EQ(items, (std::vector<std::string>{"显示主界面", "-", "更新", "-", "退出"}));

    // The tray layer sits over the size-limit layer, which sits over the form's own procedure.
    EXPECT_EQ(platform::GetWindowProc(main.hWnd()), &desktop::Module1::TrayWndProc);
    EXPECT_EQ(main.SavedTrayProc, &desktop::mod_restrictsize::SizeLimitWndProc);
    EXPECT_EQ(desktop::Module1::PrevTrayProc(), &desktop::mod_restrictsize::SizeLimitWndProc);
    EXPECT_EQ(desktop::mod_restrictsize::PrevSizeLimitProc(), &platform::Form::DefaultProc);

    const platform::NOTIFYICONDATA& tray = desktop::Module1::TrayData();
    EXPECT_EQ(tray.hWnd, main.hWnd());
    EXPECT_EQ(tray.uCallbackMessage, 2025u);
    EXPECT_EQ(tray.uFlags, 7u);
    EXPECT_STREQ(tray.szTip, "Zantoro");
}

TEST_F(MainWindowTest, GetBrowserWindowFindsThePageBrowsersInnermostWindowOrZero) {
    Form10& main = platform::Load<Form10>();
    // The search starts at the form and goes down three levels. Two GetParent steps back up from
    // its result must therefore land on the browser control itself, which tells the page browser
    // from the flag browser.
    const platform::HWND page = main.GetBrowserWindow(main.hWnd());
    ASSERT_NE(page, 0u);
    EXPECT_EQ(platform::GetClassNameA(page), "Internet Explorer_Server");
    // It belongs to the page browser, which lies above the flag browser.
    EXPECT_EQ(platform::GetParent(platform::GetParent(page)), main.WebBrowser1.hWnd());
    // A window without the three levels gives 0.
    EXPECT_EQ(main.GetBrowserWindow(main.Command1.hWnd()), 0u);
    // Starting at the control is one level too deep: the innermost window is two levels below it,
    // so the search runs out and gives 0.
    EXPECT_EQ(main.GetBrowserWindow(main.WebBrowser1.hWnd()), 0u);
}

TEST_F(MainWindowTest, StartUpSequenceRunsOnceLoadsAccountSiteAndFlagAndHidesTheNoticeBeforeThePageLoads) {
    {
        platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
        for (const char* line : {"someone", "", "北京", "上海", " 1 "}) platform::PrintLine(1, platform::ToAnsi(line));
        platform::CloseFile(1);
    }
    Form10& main = platform::Load<Form10>();
    bool entryCompleted = false;
    main.WebBrowser1.DocumentComplete = [&](platform::WebBrowser&, const std::string& url) {
        if (url.find("/slow.html") != std::string::npos) entryCompleted = true;
    };
    main.Show();
    const long flagsBefore = CountRequests("/flag");

    // The real 200 ms timer starts the sequence; it ends with the notice hidden.
    ASSERT_TRUE(probe::WaitUntil([&] { return !main.Frame1.Visible(); }, 10000));
    EXPECT_FALSE(main.Timer4.Enabled());
    EXPECT_FALSE(entryCompleted) << "the sequence must not wait for the entry page";
    EXPECT_EQ(main.PageWindow, main.GetBrowserWindow(main.hWnd()));
    EXPECT_NE(main.PageWindow, 0u);
    EXPECT_EQ(account::Values().credentials.UserName, "someone");
    EXPECT_EQ(account::Values().route.FromStation, "北京");
    EXPECT_EQ(account::Values().queryMode.value, 1);

    ASSERT_TRUE(probe::WaitUntil([&] { return entryCompleted; }, 15000));
    EXPECT_EQ(CountRequests("/flag"), flagsBefore + 1);
    // A second tick would not run it again: the timer is off, and the sequence is gone with it.
    probe::ProcessEventsFor(300);
    EXPECT_EQ(CountRequests("/flag"), flagsBefore + 1);
}

// The steps of the start-up sequence as the trace records them, each with what the program had done by then.
TEST_F(MainWindowTest, StartUpSequenceStepsComeInTheirOrder) {
    platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
    for (const char* line : {"someone", "", "", "", "0"}) platform::PrintLine(1, platform::ToAnsi(line));
    platform::CloseFile(1);
    account::Values() = {};
    Form10& main = platform::Load<Form10>();
    main.Show();

    std::vector<std::string> steps;
    const auto done = [&] {
        return std::string(" | account ") + (account::Values().credentials.UserName.empty() ? "unread" : "read") +
               ", page window " + (main.PageWindow ? "found" : "0") + ", notice " +
               (main.Frame1.Visible() ? "shown" : "hidden");
    };
    platform::seams::StartTrace();
    platform::seams::SetTraceObserver([&](const std::string& line) {
        for (const char* step : {"yield", "sleep ", "navigate "})
            if (line.rfind(step, 0) == 0) steps.push_back(line + done());
    });
    platform::seams::Tick(main.Timer4);  // the 200 ms tick, fired directly
    platform::seams::SetTraceObserver(nullptr);
    platform::seams::StopTrace();

    const std::string flag = "navigate " + std::to_string(main.WebBrowser2.hWnd()) + " " + app::Settings().flagUrl;
    const std::string entry = "navigate " + std::to_string(main.WebBrowser1.hWnd()) + " " + app::Settings().entryUrl;
    EXPECT_EQ(steps, (std::vector<std::string>{
                         flag + " | account unread, page window 0, notice shown",
                         "yield | account unread, page window 0, notice shown",
                         "sleep 800 | account unread, page window 0, notice shown",
                         "yield | account read, page window 0, notice shown",
                         entry + " | account read, page window 0, notice shown",
                         "yield | account read, page window 0, notice shown",
                         "yield | account read, page window found, notice shown",
                     }));
    EXPECT_EQ(done(), " | account read, page window found, notice hidden");
    EXPECT_EQ(main.PageWindow, main.GetBrowserWindow(main.hWnd()));
    EXPECT_FALSE(main.Timer4.Enabled());
}

// "退出" from the tray menu while the start-up sequence yields: the menu pops up inside the yield, the program
// ends, and the sequence goes no further with its unloaded window.
TEST_F(MainWindowTest, TrayExitAtEachYieldOfTheStartUpSequenceEndsTheProgram) {
    // Chooses "退出" in whichever menu pops up.
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("退出")) action->trigger();
        menu->close();
    });
    chooser.start();
    for (const int moment : {1, 2, 3, 4}) {
        SCOPED_TRACE("exit during yield " + std::to_string(moment));
        Form10& main = platform::Load<Form10>();
        main.Show();
        const platform::HWND hwnd = main.hWnd();
        const std::string entry =
            "navigate " + std::to_string(main.WebBrowser1.hWnd()) + " " + app::Settings().entryUrl;
        int yields = 0;
        platform::seams::StartTrace();
        platform::seams::SetTraceObserver([&](const std::string& line) {
            if (line == "yield" && ++yields == moment) platform::PostMessageA(hwnd, 2025, 0, platform::WM_RBUTTONUP);
        });
        // The real 200 ms timer starts the sequence; the loop ends with the last window.
        EXPECT_EQ(platform::RunMessageLoop(), 0);
        platform::seams::SetTraceObserver(nullptr);
        const std::vector<std::string> trace = platform::seams::StopTrace();
        EXPECT_TRUE(platform::Forms().empty());
        EXPECT_EQ(desktop::Module1::TrayData().uFlags, 0u) << "the icon was deleted";
        EXPECT_EQ(yields, moment) << "no step after the yield in which the window went";
        EXPECT_EQ(std::count(trace.begin(), trace.end(), entry), moment >= 3 ? 1 : 0);
    }
}

TEST_F(MainWindowTest, PopUpOpensInABareMaximisedWindowThatHidesOnCloseAndNeverStartsUp) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    main.PageWindow = main.GetBrowserWindow(main.hWnd());
    main.WebBrowser1.Navigate(Site().Http("/popup.html"));
    ASSERT_TRUE(probe::WaitForLoad(main.WebBrowser1, Site().Http("/popup.html")));
    probe::ProcessEventsFor(500);
    const long flagsBefore = CountRequests("/flag");

    auto clickLink = [&] {
        const platform::HWND page = main.GetBrowserWindow(main.hWnd());
        platform::PostMessageA(page, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MAKELPARAM(10, 10));
        platform::PostMessageA(page, platform::WM_LBUTTONUP, 0, platform::MAKELPARAM(10, 10));
    };
    clickLink();
    ASSERT_TRUE(probe::WaitUntil([&] { return Form10::Instances().size() == 2; }));
    Form10& popup = *Form10::Instances()[1];
    EXPECT_NE(&popup, &main);
    EXPECT_EQ(Form10::MainWindow(), &main);

    std::string lastStatus;
    auto ownHandler = popup.WebBrowser1.StatusTextChange;
    popup.WebBrowser1.StatusTextChange = [&](const std::string& text) {
        lastStatus = text;
        ownHandler(text);
    };
    ASSERT_TRUE(probe::WaitForLoad(popup.WebBrowser1, Site().Http("/popup-target.html")));
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(popup.GetWindowState(), platform::WindowState::Maximized);
    EXPECT_TRUE(popup.WebBrowser1.RegisterAsBrowser());
    for (platform::CommandButton* b : {&popup.Command1, &popup.Command2, &popup.Command31, &popup.Command32})
        EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(popup.Frame1.Visible());
    EXPECT_FALSE(popup.Timer4.Enabled());
    EXPECT_TRUE(popup.Timer1.Enabled() && popup.Timer2.Enabled() && popup.Timer3.Enabled());
    EXPECT_EQ(popup.PageWindow, 0u);
    ASSERT_FALSE(lastStatus.empty());
    EXPECT_EQ(popup.Caption(), lastStatus);
    // The same procedure layers as the main window; still one tray icon, the main window's.
    EXPECT_EQ(platform::GetWindowProc(popup.hWnd()), &desktop::Module1::TrayWndProc);
    EXPECT_EQ(desktop::Module1::TrayData().hWnd, main.hWnd());

    platform::SendMessageA(popup.hWnd(), platform::WM_CLOSE, 0, 0);
    probe::ProcessEventsFor(100);
    EXPECT_FALSE(popup.Visible());
    EXPECT_TRUE(popup.IsLoaded());
    EXPECT_TRUE(main.Visible());

    clickLink();
    ASSERT_TRUE(probe::WaitUntil([&] { return Form10::Instances().size() == 3; }));
    EXPECT_EQ(CountRequests("/flag"), flagsBefore) << "a pop-up never loads the flag page";
}

// However many pop-ups came and went before, the next one's page is asked for at once: the opener's click is not
// held back by the windows it opened earlier.
TEST_F(MainWindowTest, EveryPopUpsPageIsRequestedAtOnceAfterItsClick) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    main.WebBrowser1.Navigate(Site().Http("/popup.html"));
    ASSERT_TRUE(probe::WaitForLoad(main.WebBrowser1, Site().Http("/popup.html")));
    probe::ProcessEventsFor(500);
    const platform::HWND page = main.GetBrowserWindow(main.hWnd());
    using Clock = std::chrono::steady_clock;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE("pop-up " + std::to_string(i));
        const size_t before = Form10::Instances().size();
        const Clock::time_point clicked = Clock::now();
        platform::PostMessageA(page, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MAKELPARAM(10, 10));
        platform::PostMessageA(page, platform::WM_LBUTTONUP, 0, platform::MAKELPARAM(10, 10));
        std::optional<Clock::time_point> requested;
        // Far longer than allowed, so that a late request shows by how much.
        probe::WaitUntil([&] { return (requested = Site().RequestedAfter("/popup-target.html", clicked)).has_value(); },
                         20000);
        ASSERT_TRUE(requested) << "the pop-up's page was never asked for";
        EXPECT_LT(*requested - clicked, std::chrono::seconds(1))
            << std::chrono::duration_cast<std::chrono::milliseconds>(*requested - clicked).count() << " ms";
        ASSERT_EQ(Form10::Instances().size(), before + 1);
        Form10& popup = *Form10::Instances().back();
        ASSERT_TRUE(probe::WaitForLoad(popup.WebBrowser1, Site().Http("/popup-target.html")));
        platform::SendMessageA(popup.hWnd(), platform::WM_CLOSE, 0, 0);
        ASSERT_TRUE(probe::WaitUntil([&] { return !popup.Visible(); }));
        probe::ProcessEventsFor(200);
    }
}

// Records whether the form's window had drawn its first frame before the page browser had a page.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, platform::WebBrowser& browser) : browser_(browser) {
        window->installEventFilter(this);
    }
    bool painted = false;
    bool pageAtFirstPaint = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only the first paint is taken. Later ones come when the page may already exist and would
        // overwrite the answer.
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            pageAtFirstPaint = browser_.HasPage();
        }
        // False lets the event go on to the window, which still paints as usual.
        return false;
    }

private:
    platform::WebBrowser& browser_;
};

TEST_F(MainWindowTest, WindowIsOnScreenBeforeItsBrowsersHaveAPageThenTheLoadStepsBlankPageLoads) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    FirstFrameWatch watch(platform::seams::WidgetOf(main.hWnd()), main.WebBrowser1);
    main.Show();
    // Checked right after Show, before the test lets events run: creating the pages is left to
    // later event processing.
    EXPECT_FALSE(main.WebBrowser1.HasPage());
    EXPECT_FALSE(main.WebBrowser2.HasPage());
    EXPECT_EQ(main.WebBrowser1.LocationURL(), "about:blank") << "the load steps' navigation waits for the page";

    ASSERT_TRUE(probe::WaitUntil([&] { return main.WebBrowser1.HasPage(); }));
    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.pageAtFirstPaint);
    ASSERT_TRUE(probe::WaitForLoad(main.WebBrowser1, "about:blank"));
    // The flag browser is told nothing by the load steps: it gets its page when the start-up sequence needs it.
    EXPECT_FALSE(main.WebBrowser2.HasPage());
}

// The pop-ups come from another site than the opener, so each is drawn by a renderer process of its own.
TEST_F(MainWindowTest, PopUpHiddenByItsCloseBoxOrByItsPagesWindowCloseLetsGoOfItsPageAndRenderer) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    main.WebBrowser1.Navigate(Site().Http("/popup-cross.html"));
    ASSERT_TRUE(probe::WaitForLoad(main.WebBrowser1, Site().Http("/popup-cross.html")));
    const long long mainRenderer = probe::RendererPid(main.WebBrowser1);
    auto click = [&](int y) {
        const platform::HWND page = main.GetBrowserWindow(main.hWnd());
        platform::PostMessageA(page, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MAKELPARAM(10, y));
        platform::PostMessageA(page, platform::WM_LBUTTONUP, 0, platform::MAKELPARAM(10, y));
    };
    struct Row {
        const char* how;
        int y;  // the link that opens it
        const char* page;
        bool closeBox;  // closed by its close box; otherwise its page closes it
    };
    for (const Row& r :
         {Row{"close box", 10, "/popup-target.html", true}, Row{"window.close()", 160, "/closing.html", false}}) {
        SCOPED_TRACE(r.how);
        const size_t before = Form10::Instances().size();
        click(r.y);
        ASSERT_TRUE(probe::WaitUntil([&] { return Form10::Instances().size() == before + 1; }));
        Form10& popup = *Form10::Instances().back();
        ASSERT_TRUE(probe::WaitForLoad(popup.WebBrowser1, Site().Http(r.page, "localhost")));
        const long long renderer = probe::RendererPid(popup.WebBrowser1);
        ASSERT_GT(renderer, 0);
        ASSERT_NE(renderer, mainRenderer);
        EXPECT_TRUE(popup.Visible());

        if (r.closeBox) platform::SendMessageA(popup.hWnd(), platform::WM_CLOSE, 0, 0);
        ASSERT_TRUE(probe::WaitUntil([&] { return !popup.Visible(); }));
        EXPECT_TRUE(popup.IsLoaded()) << "the window lives on until the exit";
        EXPECT_FALSE(popup.WebBrowser1.HasPage());
        EXPECT_FALSE(popup.WebBrowser2.HasPage());
        QWidget* window = platform::seams::WidgetOf(popup.hWnd());
        EXPECT_TRUE(probe::WaitUntil([&] { return window->windowHandle() == nullptr; })) << "its native window went";
        EXPECT_TRUE(probe::WaitUntil([&] { return probe::ProcessEnded(renderer); }, 15000));
        EXPECT_TRUE(main.Visible());
        EXPECT_TRUE(main.WebBrowser1.HasPage());
        EXPECT_FALSE(probe::ProcessEnded(mainRenderer));
    }
}

TEST_F(MainWindowTest, ClosingTheMainWindowHidesItOrEndsTheProgramWithoutANotificationArea) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    probe::ProcessEventsFor(100);
    platform::SendMessageA(main.hWnd(), platform::WM_CLOSE, 0, 0);
    probe::ProcessEventsFor(100);
    if (platform::NotificationAreaAvailable()) {
        EXPECT_TRUE(main.IsLoaded());
        EXPECT_FALSE(main.Visible());
    } else {
        // Without a notification area nothing could bring a hidden window back: the close ends the program.
        EXPECT_TRUE(platform::Forms().empty());
    }
}

TEST_F(MainWindowTest, PageBrowserFollowsTheWindowsOuterSize) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    probe::ProcessEventsFor(200);
    auto expectFits = [&] {
        // One pixel of rounding either way.
        EXPECT_NEAR(main.WebBrowser1.Width(), main.Width() - 140, platform::Screen::TwipsPerPixelX());
        EXPECT_NEAR(main.WebBrowser1.Height(), main.Height() - 180, platform::Screen::TwipsPerPixelY());
        EXPECT_EQ(main.WebBrowser1.Left(), 0);
        EXPECT_EQ(main.WebBrowser1.Top(), 0);
    };
    // Checked in the state that Show leaves and again after the change to Normal, with a pause
    // before each so that the resizing has been processed.
    expectFits();
    main.SetWindowState(platform::WindowState::Normal);
    probe::ProcessEventsFor(200);
    expectFits();
}

// A form outside the program that runs the exit item from inside the message loop, as the tray menu would.
TEST_F(MainWindowTest, ExitUnloadsEveryWindowWithHiddenPopUpsAndTheLoopEndsWithZero) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    bool cancel = false;
    platform::WebBrowser* target = nullptr;
    main.WebBrowser1_NewWindow2(target, cancel);
    main.WebBrowser1_NewWindow2(target, cancel);
    ASSERT_EQ(Form10::Instances().size(), 3u);
    platform::SendMessageA(Form10::Instances()[1]->hWnd(), platform::WM_CLOSE, 0, 0);  // one pop-up hidden
    platform::Load<probe::LaterForm>([] { Form10::MainWindow()->mnuExit_Click(); }, 300);

    EXPECT_EQ(platform::RunMessageLoop(), 0);
    EXPECT_TRUE(platform::Forms().empty());
    EXPECT_EQ(desktop::Module1::TrayData().uFlags, 0u) << "the icon was deleted";
}

}  // namespace
