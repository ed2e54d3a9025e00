// Layer-internal: holding a form while its code runs, and raising its handlers under a hold. Implemented in
// form_hold.cpp.
#pragma once
#include <memory>

namespace platform {

class Form;
struct FormHost;

// Held while one of a form's handlers, or a loop that the form owns (modal Show, a pop-up menu, a page's script
// dialog), runs. An unloaded form's object is released only once the last hold has gone, the way a destroyed
// window's memory outlives the messages still being handled for it.
class FormHold {
public:
    explicit FormHold(Form& form);
    ~FormHold();
    FormHold(const FormHold&) = delete;
    FormHold& operator=(const FormHold&) = delete;
    bool Unloaded() const;

private:
    FormHost& host_;
};

// The form whose code runs now: the one held last (its handler, or the loop it owns, runs innermost) and still
// loaded; null when no form's code runs.
Form* InnermostHeldForm();

// Raises one of the form's designer handlers under a hold; nothing is raised for a form that has been unloaded.
template <class F>
void RaiseFor(Form& form, F&& handler) {
    FormHold hold(form);
    if (!hold.Unloaded()) handler();
}

// Takes an unloaded form's object and releases it from the event loop once no hold is left on it.
void ReleaseWhenUnheld(std::unique_ptr<Form> form);

}  // namespace platform
