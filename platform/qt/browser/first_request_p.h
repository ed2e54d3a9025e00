// Layer-internal: work that waits until a page has asked for its main frame's address.
#pragma once
#include <QWebEnginePage>

#include <functional>

namespace platform {

// Runs then from the event loop once the page's first main-frame request has been handed on to the network,
// or once the page has ended a load without one (about:blank, say), or after waitMs, whichever comes first;
// never after the page has gone.
void WhenMainFrameRequested(QWebEnginePage& page, std::function<void()> then, int waitMs);

}  // namespace platform
