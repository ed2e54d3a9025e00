// The program's persistent browser profile: the site's cookies, session cookies included, outlive the browsers
// that received them, and the profile keeps its files under the user's data directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "tests/support/browser_form.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

using namespace platform;

namespace {

probe::BrowserForm& LoadForm() {
    return Load<probe::BrowserForm>(probe::TestFormOptions("TestProfileForm", {}, 6000, 4500));
}

void UnloadAll() {
    for (Form* form : Forms()) Unload(*form);
    probe::ProcessEventsFor(500);
}

TEST(BrowserProfile, SessionCookiesSurviveTheBrowsersAndLiveUnderTheDataDirectory) {
    UsePersistentBrowserProfile("zantoro-test");
    fixture::Site site;
    const std::string page = site.Http("/plain.html");
    {
        probe::BrowserForm& form = LoadForm();
        form.browser.Navigate(page);
        ASSERT_TRUE(probe::WaitForLoad(form.browser, page));
        probe::Eval(form.browser, "document.cookie = 'session=kept; path=/'");
        ASSERT_EQ(probe::Eval(form.browser, "document.cookie"), "session=kept");
    }
    UnloadAll();  // the last browser goes, and the profile with it

    const QString storage =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("browser/zantoro-test");
    EXPECT_TRUE(QDir(storage).exists()) << storage.toStdString();
    EXPECT_TRUE(storage.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << "the test's throw-away data directory";

    probe::BrowserForm& again = LoadForm();
    again.browser.Navigate(page);
    ASSERT_TRUE(probe::WaitForLoad(again.browser, page));
    EXPECT_EQ(probe::Eval(again.browser, "document.cookie"), "session=kept");
    UnloadAll();
}

}  // namespace
