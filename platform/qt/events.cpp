#include "platform/events.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <string>
#include <thread>

#include "trace.h"

namespace platform {

void DoEvents() {
    TraceLine("yield");
    // Posted events first (messages, queued keystrokes), in the order they were posted; then what the window
    // system and the timers have waiting, and whatever that posted in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

void Sleep(unsigned milliseconds) {
    TraceLine("sleep " + std::to_string(milliseconds));
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
