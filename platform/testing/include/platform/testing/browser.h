// The browser's inside, for tests: the page a control shows, and the page's pure decisions.
#pragma once
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <optional>

#include "platform/browser.h"

namespace platform::seams {

// The page the control shows now, made first when the control has none yet (it is made on first need).
QWebEnginePage* PageOf(const WebBrowser& browser);
// A navigation of the main frame that the page itself starts from an HTTPS page to an HTTP address.
bool LeavesSecurePage(const QUrl& current, const QUrl& target, QWebEnginePage::NavigationType type, bool isMainFrame);
// The frame address in a console message of the frame script, when it carries the page's nonce.
std::optional<QUrl> FrameReport(const QString& message, const QString& nonce);

}  // namespace platform::seams
