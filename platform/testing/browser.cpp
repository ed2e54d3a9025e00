/*
 * Forwards test calls to the browser layer's functions; the platform:: prefix is needed because an
 * unqualified LeavesSecurePage or FrameReport would find itself here and recurse.
 */
#include "platform/testing/browser.h"

#include "browser/browser_p.h"

namespace platform::seams {

QWebEnginePage* PageOf(const WebBrowser& browser) { return platform::PageMadeFor(browser); }

bool LeavesSecurePage(const QUrl& current, const QUrl& target, QWebEnginePage::NavigationType type, bool isMainFrame) {
    return platform::LeavesSecurePage(current, target, type, isMainFrame);
}

std::optional<QUrl> FrameReport(const QString& message, const QString& nonce) {
    return platform::FrameReport(message, nonce);
}

}  // namespace platform::seams
