// Holding a form while its code runs, and releasing an unloaded form's object once nothing holds it.
#include "form_hold_p.h"

#include <QObject>

#include <algorithm>
#include <iterator>
#include <vector>

#include "form_p.h"
#include "layer_access_p.h"

namespace platform {

namespace {

// Unloaded forms whose object waits for its handlers and loops to return (FormHold).
std::vector<std::unique_ptr<Form>>& Unloaded() {
    static auto* unloaded = new std::vector<std::unique_ptr<Form>>;
    return *unloaded;
}

// Releases an unloaded form from the event loop, never from inside the call that let go of it: that call may
// still be on the stack of one of the form's own objects (a timer's tick, a button's signal).
class FormReaper : public QObject {
public:
    explicit FormReaper(Form& form) : form_(&form) {}
    ~FormReaper() override {
        auto& unloaded = Unloaded();
        auto it =
            std::find_if(unloaded.begin(), unloaded.end(), [&](const auto& owned) { return owned.get() == form_; });
        if (it == unloaded.end()) return;
        FormHost& h = LayerAccess::Host(**it);
        h.releasePosted = false;
        if (h.busy > 0) return;  // held again meanwhile: the last hold posts the release anew
        std::unique_ptr<Form> owned = std::move(*it);
        unloaded.erase(it);
        owned.reset();
    }

private:
    Form* form_;
};

// The holds now in place, innermost last: they are made and let go in nested order, on the stack.
std::vector<FormHost*>& Held() {
    static auto* held = new std::vector<FormHost*>;
    return *held;
}

void PostRelease(FormHost& h) {
    if (h.busy > 0 || h.releasePosted) return;
    h.releasePosted = true;
    (new FormReaper(h.form))->deleteLater();
}

}  // namespace

FormHold::FormHold(Form& form) : host_(LayerAccess::Host(form)) {
    ++host_.busy;
    Held().push_back(&host_);
}

FormHold::~FormHold() {
    auto& held = Held();
    if (auto it = std::find(held.rbegin(), held.rend(), &host_); it != held.rend()) held.erase(std::next(it).base());
    if (--host_.busy == 0 && host_.unloaded) PostRelease(host_);
}

bool FormHold::Unloaded() const { return host_.unloaded; }

Form* InnermostHeldForm() {
    const auto& held = Held();
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if ((*it)->loaded) return &(*it)->form;
    return nullptr;
}

void ReleaseWhenUnheld(std::unique_ptr<Form> form) {
    FormHost& h = LayerAccess::Host(*form);
    Unloaded().push_back(std::move(form));
    PostRelease(h);
}

}  // namespace platform
