// A form's timer.
#pragma once
#include <functional>
#include <memory>

namespace platform {

class Form;

// A form's timer: ticks on the UI thread every Interval ms while enabled. Not a window.
class Timer {
public:
    Timer(Form& form, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    int Interval() const;
    void SetInterval(int ms);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    std::function<void()> OnTimer;

private:
    friend struct LayerAccess;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
