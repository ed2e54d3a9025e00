// Qt WebEngine runs Chromium's UI-thread tasks from Qt's event loop: one object receives a posted timer event
// for work to do now and a real timer for delayed work. A sleep that let only that object's events through
// keeps the engine going (the 800 ms start-up sleep would otherwise stall the first page by its length) while
// everything else waits, as a sleeping thread's messages wait.
#include "browser/engine_work_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

#include <cstring>
#include <deque>
#include <thread>

namespace platform {

namespace {

// The class Qt WebEngine's UI-thread scheduler has had since Qt 6.2; should it change, sleeps just block.
constexpr const char* kEngineQueueClass = "QWebEngineMessagePumpScheduler";
constexpr auto kPollInterval = std::chrono::milliseconds(1);

struct State {
    QPointer<QObject> engineQueue;
    int blocking = 0;
    bool flushPosted = false;
    std::deque<std::function<void()>> held;
};

State& Current() {
    static State state;
    return state;
}

// Sees the engine's queue by the first event it receives, then steps out of the event stream.
class QueueSpotter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Timer &&
            std::strcmp(receiver->metaObject()->className(), kEngineQueueClass) == 0) {
            Current().engineQueue = receiver;
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

void RaiseHeld() {
    State& state = Current();
    state.flushPosted = false;
    while (!state.held.empty()) {
        std::function<void()> raise = std::move(state.held.front());
        state.held.pop_front();
        raise();
    }
}

void PostRaiseHeld() {
    State& state = Current();
    if (state.flushPosted || state.held.empty()) return;
    state.flushPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &RaiseHeld, Qt::QueuedConnection);
}

// The engine's work that is due: what was posted for now, and a delayed task whose time has come (it is run
// here, and the scheduler then drops its timer).
void RunDueEngineWork(const QPointer<QObject>& queue) {
    QCoreApplication::sendPostedEvents(queue, QEvent::Timer);
    if (!queue) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(queue)) {
        if (dispatcher->remainingTime(timer.timerId) > 0) continue;
        QTimerEvent due(0);
        QCoreApplication::sendEvent(queue, &due);
        break;
    }
}

}  // namespace

void WatchForEngineQueue() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new QueueSpotter);
}

void BlockRunningEngineWork(std::chrono::steady_clock::time_point deadline) {
    State& state = Current();
    ++state.blocking;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        QPointer<QObject> queue = state.engineQueue;
        if (!queue) {
            std::this_thread::sleep_until(deadline);
            break;
        }
        RunDueEngineWork(queue);
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
    --state.blocking;
    if (state.blocking == 0) PostRaiseHeld();
}

bool ControlEventsHeld() {
    const State& state = Current();
    return state.blocking > 0 || !state.held.empty();
}

void HoldControlEvent(std::function<void()> raise) {
    State& state = Current();
    state.held.push_back(std::move(raise));
    if (state.blocking == 0) PostRaiseHeld();
}

}  // namespace platform
