#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <string>

#include "browser/engine_work_p.h"
#include "trace_p.h"

namespace platform {

void DoEvents() {
    TraceLine("yield");
    // Posted events first (messages, queued keystrokes), in the order they were posted; then what the window
    // system and the timers have waiting, and whatever that posted in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

void DoEventsFor(unsigned milliseconds) {
    TraceLine("yield " + std::to_string(milliseconds));
    QCoreApplication::sendPostedEvents();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents();
}

void Sleep(unsigned milliseconds) {
    TraceLine("sleep " + std::to_string(milliseconds));
    BlockRunningEngineWork(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
