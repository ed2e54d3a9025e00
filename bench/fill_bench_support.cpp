#include "fill_bench_support.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/testing/browser.h"
#include "tests/support/wait_until.h"

namespace bench {

std::optional<std::string> Eval(platform::WebBrowser& browser, const std::string& js) {
    auto result = std::make_shared<std::optional<std::string>>();
    platform::seams::PageOf(browser)->runJavaScript(
        QString::fromStdString(js), QWebEngineScript::MainWorld,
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
