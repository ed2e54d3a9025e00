// The page side of the probes: JavaScript run in the page's own world, as the developer tools would.
#include "tests/support/browser_probe.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <optional>

#include <signal.h>

#include <cerrno>
#include <fstream>

#include "platform/testing/browser.h"

namespace probe {

namespace {

std::string AsText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return {};
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::QString: return value.toString().toStdString();
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap: return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString();
    default: return value.toString().toStdString();
    }
}

}  // namespace

std::string Eval(platform::WebBrowser& browser, const std::string& js, int timeoutMs) {
    auto result = std::make_shared<std::optional<QVariant>>();
    platform::seams::PageOf(browser)->runJavaScript(QString::fromStdString(js), QWebEngineScript::MainWorld,
                                                    [result](const QVariant& value) { *result = value; });
    if (!WaitUntil([&] { return result->has_value(); }, timeoutMs)) {
        ADD_FAILURE() << "no answer from the page within " << timeoutMs << " ms to: " << js;
        return {};
    }
    return AsText(**result);
}

bool WaitForLoad(platform::WebBrowser& browser, const std::string& urlPrefix, int timeoutMs) {
    QWebEnginePage* page = platform::seams::PageOf(browser);
    auto done = std::make_shared<bool>(false);
    // What the page went through, told when the wait runs out: a load that never ended, or ended elsewhere.
    auto seen = std::make_shared<std::string>();
    const auto note = [seen](const std::string& what) {
        if (seen->size() < 4000) *seen += "\n  " + what;
    };
    QMetaObject::Connection finished =
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [page, done, urlPrefix, note](bool ok) {
            const std::string url = page->url().toString(QUrl::FullyEncoded).toStdString();
            note(std::string("finished ") + (ok ? "ok " : "failed ") + url);
            if (url.rfind(urlPrefix, 0) == 0) *done = true;
        });
    QMetaObject::Connection loading =
        QObject::connect(page, &QWebEnginePage::loadingChanged, page, [note](const QWebEngineLoadingInfo& info) {
            note("loading status " + std::to_string(static_cast<int>(info.status())) + " " +
                 info.url().toString(QUrl::FullyEncoded).toStdString() + " " + info.errorString().toStdString());
        });
    QMetaObject::Connection died =
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [note](auto status, int code) {
            note("render process ended " + std::to_string(static_cast<int>(status)) + " " + std::to_string(code));
        });
    const bool loaded = WaitUntil([&] { return *done; }, timeoutMs);
    QObject::disconnect(finished);
    QObject::disconnect(loading);
    QObject::disconnect(died);
    if (!loaded) {
        ADD_FAILURE() << "no load of " << urlPrefix << " within " << timeoutMs << " ms; the page is at "
                      << page->url().toString(QUrl::FullyEncoded).toStdString()
                      << (page->isLoading() ? ", loading" : "") << *seen;
        return false;
    }
    // Input sent in the first moments after a load can be lost: the page must have drawn before it takes clicks.
    ProcessEventsFor(400);
    return true;
}

long long RendererPid(platform::WebBrowser& browser) { return platform::seams::PageOf(browser)->renderProcessPid(); }

bool ProcessEnded(long long pid) {
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    // Ended but not yet collected by its parent (the browser's zygote).
    std::string text;
    try {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return true;  // collected while we read: the read fails with ESRCH
    }
    const auto close = text.rfind(')');
    return close == std::string::npos || (close + 2 < text.size() && text[close + 2] == 'Z');
}

}  // namespace probe
