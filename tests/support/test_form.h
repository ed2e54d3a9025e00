// The options of a test's own form: the class name, caption and client size a test gives it, the rest as any
// form's.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/form.h"
#include "platform/timer.h"

namespace probe {

// An empty class name, and a size of 0, keep the forms' default.
inline platform::FormOptions TestFormOptions(const std::string& className, const std::string& caption = {},
                                             int clientWidth = 0, int clientHeight = 0) {
    platform::FormOptions options;
    if (!className.empty()) options.className = className;
    options.caption = caption;
    if (clientWidth) options.clientWidth = clientWidth;
    if (clientHeight) options.clientHeight = clientHeight;
    return options;
}

// A form that is never shown and runs action once, ms after it loads: a step taken from inside the message loop
// that the test then runs.
class LaterForm : public platform::Form {
public:
    LaterForm(std::function<void()> action, int ms)
        : Form(platform::FormOptions{}), Tick(*this, ms, true), action_(std::move(action)) {
        Tick.OnTimer = [this] {
            Tick.SetEnabled(false);
            action_();
        };
    }
    platform::Timer Tick;

private:
    std::function<void()> action_;
};

}  // namespace probe
