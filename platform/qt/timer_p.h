// Layer-internal: a timer's inside, and its tick raised under a hold of its form. Implemented in timer.cpp.
#pragma once
#include <QTimer>

#include <memory>

#include "platform/timer.h"

namespace platform {

struct Timer::Impl {
    Form* form;
    std::shared_ptr<bool> formAlive;  // a timer may outlive its form's object
    QTimer timer;
    int interval = 0;
    bool enabled = false;

    bool FormRuns() const;
    // Starts or stops the Qt timer for the interval, the enabled state and the form.
    void Apply();
};

void RaiseTick(Timer& timer);

}  // namespace platform
