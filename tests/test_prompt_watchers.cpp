// The security-prompt watchers of the main window: the browser's real prompts from the fixture site answered by
// the real timers, and test-made windows that look like prompts, each tick fired directly.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form10.h"
#include "platform/browser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/program_site.h"

namespace {

using app::Form10;
using Lines = std::vector<std::string>;

fixture::Site& Site() {
    static fixture::Site& site = []() -> fixture::Site& {
        fixture::Site& s = programsite::Site("/blank.html");
        // As the program's start does: certificate errors of the site's hosts are put to the user.
        platform::SetPromptSite({{"127.0.0.1"}, s.Https("/")});
        return s;
    }();
    return site;
}

// A window of this program that looks like a prompt: a dialog with the given title and one button, a direct
// child unless nested inside a frame.
struct LookAlike {
    LookAlike(const char* title, const char* buttonText, bool nested = false) : dialog(new QDialog) {
        dialog->setWindowTitle(QString::fromUtf8(title));
        QWidget* holder = dialog.get();
        hwnd = platform::seams::RegisterWidget(dialog.get(), "#32770", 0);
        platform::HWND parent = hwnd;
        if (nested) {
            holder = new QWidget(dialog.get());
            parent = platform::seams::RegisterWidget(holder, "Static", hwnd);
        }
        auto* yes = new QPushButton(QString::fromUtf8(buttonText), holder);
        QObject::connect(yes, &QPushButton::clicked, [this] { ++clicks; });
        button = platform::seams::RegisterWidget(yes, "Button", parent);
        dialog->show();
    }
    std::unique_ptr<QDialog> dialog;  // deleting it takes its handles with it
    platform::HWND hwnd = 0;
    platform::HWND button = 0;
    int clicks = 0;
};

Lines Notifies(const Lines& trace) {
    Lines result;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(result),
                 [](const std::string& line) { return line.rfind("notify ", 0) == 0; });
    return result;
}

Lines ClickOn(platform::HWND button) {
    return {"notify " + std::to_string(button) + " 513 0 0", "notify " + std::to_string(button) + " 514 0 0"};
}

class PromptWatchers : public ::testing::Test {
protected:
    void SetUp() override {
        Site();
        window_.emplace(nullptr);
        main = &window_->Main();
        EXPECT_EQ(main->Timer1.Interval(), 800);
        EXPECT_EQ(main->Timer2.Interval(), 900);
        EXPECT_TRUE(main->Timer1.Enabled());
        EXPECT_TRUE(main->Timer2.Enabled());
    }
    void TearDown() override {
        platform::seams::StopTrace();
        window_.reset();
    }

    std::string Body() { return probe::Eval(main->WebBrowser1, "document.body ? document.body.innerText : ''"); }
    bool ShowsPage(const std::string& url, const std::string& body, int timeoutMs = 15000) {
        return probe::WaitUntil([&] { return main->WebBrowser1.LocationURL() == url && Body() == body; }, timeoutMs);
    }

    std::optional<probe::MainWindowUnderTest> window_;
    Form10* main = nullptr;
};

TEST_F(PromptWatchers, RealPromptsAreAnsweredByTheirOwnTimersAndTheRightTimersStop) {
    // A certificate the browser cannot trust: "安全警报", answered by the alert watcher alone.
    platform::seams::StartTrace();
    main->WebBrowser1.Navigate(Site().Https("/plain.html"));
    ASSERT_TRUE(ShowsPage(Site().Https("/plain.html"), "plain page")) << Body();
    Lines clicks = Notifies(platform::seams::StopTrace());
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_TRUE(main->Timer1.Enabled());
    EXPECT_FALSE(main->Timer2.Enabled());
    EXPECT_EQ(platform::FindWindowA(nullptr, "安全警报"), 0u);

    // A secure page that sends the browser to plain HTTP: "安全信息", answered, and both watchers stop.
    main->WebBrowser1.Navigate(Site().Https("/secure.html"));
    ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, Site().Https("/secure.html")));
    probe::ProcessEventsFor(300);  // a click too close to the load can be lost
    platform::seams::StartTrace();
    platform::PostMessageA(main->PageWindow, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON,
                           platform::MAKELPARAM(10, 10));
    platform::PostMessageA(main->PageWindow, platform::WM_LBUTTONUP, 0, platform::MAKELPARAM(10, 10));
    ASSERT_TRUE(ShowsPage(Site().Http("/plain.html"), "plain page")) << main->WebBrowser1.LocationURL();
    clicks = Notifies(platform::seams::StopTrace());
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(main->Timer1.Enabled());
    EXPECT_FALSE(main->Timer2.Enabled());
    EXPECT_EQ(platform::FindWindowA(nullptr, "安全信息"), 0u);

    // Stopped watchers leave a later prompt to the user ...
    LookAlike later("安全警报", "是(&Y)");
    probe::ProcessEventsFor(1200);
    EXPECT_EQ(later.clicks, 0);
    // ... until "登陆页面(&F)" arms them again: the alert watcher answers it at its next tick.
    main->Command2_Click();
    EXPECT_TRUE(main->Timer1.Enabled());
    EXPECT_TRUE(main->Timer2.Enabled());
    EXPECT_TRUE(probe::WaitUntil([&] { return later.clicks == 1; }, 10000));
    EXPECT_TRUE(main->Timer1.Enabled());
    EXPECT_FALSE(main->Timer2.Enabled());
    EXPECT_TRUE(ShowsPage(Site().Http("/blank.html"), ""));  // and the entry page loaded again
}

TEST_F(PromptWatchers, EachTickLooksForItsOwnTitleAndClicksOnlyAnExactYesButton) {
    enum Tick { Information, Alert };
    const struct {
        const char* title;
        const char* button;
        bool nested;
        Tick tick;
        bool timer1After, timer2After;
        bool clicked;
    } cases[] = {
        {"安全信息", "是(&Y)", false, Information, false, false, true},
        {"安全警报", "是(&Y)", false, Alert, true, false, true},
        // The right title without the exact button among its direct children: stopped all the same, no click.
        {"安全信息", "是(Y)", false, Information, false, false, false},
        {"安全警报", "是(Y)", false, Alert, true, false, false},
        {"安全信息", "是(&Y)", true, Information, false, false, false},
        // Another title is no prompt: nothing stops.
        {"安全信息 ", "是(&Y)", false, Information, true, true, false},
        {"安全警报 ", "是(&Y)", false, Alert, true, true, false},
        {"安全信息", "是(&Y)", false, Alert, true, true, false},
        {"安全警报", "是(&Y)", false, Information, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.title + "] [" + c.button + "]" + (c.nested ? " nested" : "") +
                     (c.tick == Information ? " Timer1" : " Timer2"));
        // "登陆页面(&F)" arms both, also when they are armed already.
        main->Command2_Click();
        ASSERT_TRUE(main->Timer1.Enabled());
        ASSERT_TRUE(main->Timer2.Enabled());
        LookAlike prompt(c.title, c.button, c.nested);
        platform::seams::StartTrace();
        platform::seams::Tick(c.tick == Information ? main->Timer1 : main->Timer2);
        const Lines clicks = Notifies(platform::seams::StopTrace());
        EXPECT_EQ(main->Timer1.Enabled(), c.timer1After);
        EXPECT_EQ(main->Timer2.Enabled(), c.timer2After);
        EXPECT_EQ(prompt.clicks, c.clicked ? 1 : 0);
        EXPECT_EQ(clicks, c.clicked ? ClickOn(prompt.button) : Lines{});
    }
}

TEST_F(PromptWatchers, OfTwoPromptsTheOneOnTopIsAnswered) {
    LookAlike first("安全信息", "是(&Y)");
    LookAlike second("安全信息", "是(&Y)");
    // The earlier one is brought back on top.
    first.dialog->activateWindow();
    ASSERT_TRUE(probe::WaitUntil([&] { return platform::FindWindowA(nullptr, "安全信息") == first.hwnd; }, 10000));
    platform::seams::Tick(main->Timer1);
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 0);
    // Stopped: the other one is not answered by the real timers later.
    probe::ProcessEventsFor(1000);
    EXPECT_EQ(second.clicks, 0);
}

}  // namespace
