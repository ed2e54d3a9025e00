// The browser speaks Chinese whatever the system's locale (this test runs under a German one): the
// Accept-Language the site receives, the browser's own page for a site that cannot be reached, and the
// standard buttons of its prompts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "tests/support/browser_form.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

using namespace platform;

namespace {

probe::BrowserForm& LoadForm() {
    return Load<probe::BrowserForm>(probe::TestFormOptions("TestLanguageForm", {}, 9000, 6000));
}

class BrowserLanguage : public ::testing::Test {
protected:
    void TearDown() override {
        for (Form* form : Forms()) Unload(*form);
        probe::ProcessEventsFor(300);
    }
};

TEST_F(BrowserLanguage, SiteReceivesChineseAcceptLanguage) {
    ASSERT_EQ(qEnvironmentVariable("LANG"), "de_DE.UTF-8") << "the test means to run under a foreign locale";
    fixture::Site site;
    probe::BrowserForm& form = LoadForm();
    const std::string page = site.Http("/plain.html");
    form.browser.Navigate(page);
    ASSERT_TRUE(probe::WaitForLoad(form.browser, page));
    EXPECT_EQ(site.Header("/plain.html", "Accept-Language"), "zh-CN,zh;q=0.9,en;q=0.8");
}

TEST_F(BrowserLanguage, UnreachablePageIsInChinese) {
    quint16 port = 0;
    {
        QTcpServer probe;  // a port that was free a moment ago: nothing listens there now
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    probe::BrowserForm& form = LoadForm();
    form.browser.Navigate("http://127.0.0.1:" + std::to_string(port) + "/");
    std::string text;
    EXPECT_TRUE(probe::WaitUntil(
        [&] {
            text = probe::Eval(form.browser, "document.body ? document.body.innerText : ''", 1000);
            return text.find("ERR_CONNECTION_REFUSED") != std::string::npos;
        },
        15000))
        << text;
    EXPECT_NE(text.find("无法访问此网站"), std::string::npos) << text;
}

TEST_F(BrowserLanguage, PromptButtonsAreInChinese) {
    // The standard buttons of the page's own prompts (alert, confirm) and of the browser's context menu.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK").toStdString(), "确定");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "取消");
}

}  // namespace
