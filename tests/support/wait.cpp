// Waiting without spinning the processor: a loop of its own, so that objects deleted later are deleted too.
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include "tests/support/wait_until.h"

namespace probe {

void ProcessEventsOnce() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    // The dispatcher says it is awake as it starts a pass: the loop ends once that pass has handled its events.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &loop, &QEventLoop::quit);
    loop.exec();
}

void ProcessEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace probe
