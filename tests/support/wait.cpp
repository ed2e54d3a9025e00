// Waiting in tests: run the real event loop for a while, so that the browser, the fixture site and the
// program's timers all make progress, without spinning the processor.
#include <QEventLoop>
#include <QTimer>

#include "tests/support/browser_probe.h"

namespace probe {

void ProcessEventsOnce() {
    // A short bounded slice: returns soon even when no event comes.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
}

void ProcessEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace probe
