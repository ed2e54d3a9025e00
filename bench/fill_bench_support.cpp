/*
 * Turns the browser's asynchronous page loads and scripts into blocking calls by waiting until a
 * callback has left its result. The environment has to be set before Qt WebEngine starts, so the
 * directories come first.
 */
#include "fill_bench_support.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "platform/testing/browser.h"
#include "tests/support/wait_until.h"

namespace bench {

void UseScratchDirectories(const QTemporaryDir& scratch) {
    const QByteArray root = scratch.path().toUtf8();
    for (const char* sub : {"data", "cache", "drive_c"}) QDir(scratch.path()).mkpath(sub);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("ZANTORO_DRIVE_C", (root + "/drive_c").constData(), 1);
    // The final 0 keeps a value the caller's environment already holds; the paths above overwrite
    // theirs.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

std::optional<std::string> Eval(platform::WebBrowser& browser, const std::string& js) {
    // Shared with the callback, which may still run after the wait has timed out and this function
    // has returned.
    auto result = std::make_shared<std::optional<std::string>>();
    platform::seams::PageOf(browser)->runJavaScript(QString::fromStdString(js), QWebEngineScript::MainWorld,
                                                    [result](const QVariant& v) { *result = v.toString().toStdString(); });
    if (!probe::WaitUntil([&] { return result->has_value(); }, 5000)) return std::nullopt;
    return *result;
}

bool Load(platform::WebBrowser& browser, const std::string& url, int settleMs) {
    QWebEnginePage* page = platform::seams::PageOf(browser);
    bool loaded = false;
    // Connected before Navigate so that no finish is missed; a failed finish leaves loaded false
    // and the wait goes on.
    auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    browser.Navigate(url);
    const bool done = probe::WaitUntil([&] { return loaded; }, 15000);
    // The lambda writes to a local, so it must not outlive this call.
    QObject::disconnect(connection);
    probe::ProcessEventsFor(settleMs);
    return done;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Needs at least one value; 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
