// The working-set trim of the main window, seen in the recorded trace: after every completed navigation of
// the page browser, after the entry-page button, a moment after the flag page was let go, and when an instance
// unloads. The query fill's own trim is recorded with its scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/forms.h"
#include "platform/notify_icon.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/program_site.h"

namespace {

using app::Form10;

fixture::Site& Site() { return programsite::Site("/blank.html"); }

long Trims(const std::vector<std::string>& trace) { return std::count(trace.begin(), trace.end(), "trim"); }

class WorkingSetTrim : public ::testing::Test {
protected:
    void SetUp() override {
        Site();
        window_.emplace(nullptr);  // no start-up sequence: the test loads the pages itself
        main = &window_->Main();
        Open(Site().Http("/plain.html"));
    }
    void TearDown() override {
        platform::seams::StopTrace();
        window_.reset();
    }
    void Open(const std::string& url) {
        main->WebBrowser1.Navigate(url);
        ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
    }
    std::optional<probe::MainWindowUnderTest> window_;
    Form10* main = nullptr;
};

}  // namespace

TEST_F(WorkingSetTrim, AfterEveryCompletedNavigationAndNotBefore) {
    const std::string url = Site().Http("/other.html");
    platform::seams::StartTrace();
    main->WebBrowser1.Navigate(url);
    EXPECT_EQ(Trims(platform::seams::StopTrace()), 0);  // the navigation has only started
    platform::seams::StartTrace();
    ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
    EXPECT_EQ(Trims(platform::seams::StopTrace()), 1);
}

TEST_F(WorkingSetTrim, EntryPageButtonTrimsAtOnceAndAgainWhenThePageHasLoaded) {
    platform::seams::StartTrace();
    main->Command2_Click();
    const std::string navigate =
        "navigate " + std::to_string(main->WebBrowser1.hWnd()) + " " + Site().Http("/blank.html");
    EXPECT_EQ(platform::seams::StopTrace(), (std::vector<std::string>{navigate, "trim"}));
    platform::seams::StartTrace();
    ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, Site().Http("/blank.html")));
    EXPECT_EQ(Trims(platform::seams::StopTrace()), 1);
}

TEST_F(WorkingSetTrim, AnInstanceTrimsWhenItUnloadsNotWhenClosingOnlyHidesIt) {
    // Where there is no notification area the close is the exit itself, which unloads.
    const bool closeHides = platform::NotificationAreaAvailable();
    if (closeHides) {
        platform::seams::StartTrace();
        platform::Unload(*main);  // refused: the window hides
        EXPECT_EQ(platform::seams::StopTrace(), std::vector<std::string>{});
        ASSERT_TRUE(main->IsLoaded());
        main->ExitRequested = true;
    }
    platform::seams::StartTrace();
    platform::Unload(*main);
    const std::vector<std::string> trace = platform::seams::StopTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "trim");
    EXPECT_FALSE(main->IsLoaded());
    // The exit sequence runs the main window's unload steps once itself, and once more as the window unloads.
    EXPECT_EQ(Trims(trace), closeHides ? 1 : 2);
}

TEST_F(WorkingSetTrim, TheFlagPageLetGoGivesItsMemoryBackAMomentLaterOnce) {
    EXPECT_FALSE(main->releaseTrim.Enabled());
    main->WebBrowser2.Navigate(app::Settings().flagUrl);
    ASSERT_TRUE(probe::WaitUntil([&] { return !main->WebBrowser2.HasPage(); }, 15000)) << "the flag page answered";
    // Its page goes once its own event has returned; the trim waits for what that frees.
    EXPECT_TRUE(main->releaseTrim.Enabled());
    platform::seams::StartTrace();
    platform::seams::Tick(main->releaseTrim);
    EXPECT_EQ(platform::seams::StopTrace(), std::vector<std::string>{"trim"});
    EXPECT_FALSE(main->releaseTrim.Enabled());
}
