// Layer-internal: the first show of a form held back while a page's new window is being made. The pop-up's
// window mapped inside the page's new-window event makes Qt and the engine set the window up (its buffers, at
// the window's size) before the engine gets to ask for the pop-up's address; shown once that request is on its
// way, the window costs the page nothing.
#pragma once
#include <memory>
#include <vector>

namespace platform {

class Form;

class FirstShowHold {
public:
    FirstShowHold();
    // Shows, at once, what is still held.
    ~FirstShowHold();
    FirstShowHold(const FirstShowHold&) = delete;
    FirstShowHold& operator=(const FirstShowHold&) = delete;

    // Takes the form's held show out of the hold: true when the form was to be shown, which is then the
    // caller's to do (ShowHeld).
    bool Take(Form& form);

    // Called by a form's first non-modal show: true when a hold is active and keeps the show.
    static bool Keep(Form& form);

private:
    struct Held {
        Form* form;
        std::weak_ptr<bool> alive;
    };
    std::vector<Held> held_;
    FirstShowHold* outer_;
};

// The weak handle a held show keeps of its form: the show does nothing once the form has gone.
std::weak_ptr<bool> FormAlive(Form& form);
// Shows a form whose first show was held, unless it has gone or was unloaded meanwhile.
void ShowHeld(Form& form, const std::weak_ptr<bool>& alive);

}  // namespace platform
