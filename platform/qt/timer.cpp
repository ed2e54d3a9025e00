#include "platform/timer.h"

#include <algorithm>

#include "form_p.h"
#include "layer_access_p.h"
#include "timer_p.h"

namespace platform {

bool Timer::Impl::FormRuns() const { return *formAlive && !LayerAccess::Host(*form).unloaded; }

// Windows timers stop at interval 0; so does this one, rather than firing continuously.
void Timer::Impl::Apply() {
    if (enabled && interval > 0 && FormRuns())
        timer.start(interval);
    else
        timer.stop();
}

Timer::Timer(Form& form, int intervalMs, bool enabled) : d_(std::make_unique<Impl>()) {
    d_->form = &form;
    d_->formAlive = LayerAccess::Host(form).alive;
    d_->interval = intervalMs;
    d_->enabled = enabled;
    LayerAccess::Host(form).timers.push_back(&d_->timer);
    QObject::connect(&d_->timer, &QTimer::timeout, [this] { RaiseTick(*this); });
    d_->Apply();
}

Timer::~Timer() {
    if (!*d_->formAlive) return;
    auto& timers = LayerAccess::Host(*d_->form).timers;
    timers.erase(std::remove(timers.begin(), timers.end(), &d_->timer), timers.end());
}

int Timer::Interval() const { return d_->interval; }

void Timer::SetInterval(int ms) {
    if (ms == d_->interval) return;
    d_->interval = ms;
    d_->Apply();
}

bool Timer::Enabled() const { return d_->enabled; }

void Timer::SetEnabled(bool enabled) {
    // Enabling a stopped timer starts a full interval; enabling a running one leaves its countdown alone.
    if (enabled == d_->enabled) return;
    d_->enabled = enabled;
    d_->Apply();
}

void RaiseTick(Timer& timer) {
    auto& d = LayerAccess::Inside(timer);
    if (!*d.formAlive) return;
    RaiseFor(*d.form, [&] {
        if (timer.OnTimer) timer.OnTimer();
    });
}

}  // namespace platform
