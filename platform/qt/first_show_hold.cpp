/*
 * Keeps back the first show of forms while a FirstShowHold exists. Keep queues a form once in the
 * innermost hold, Take hands it over to the caller, and the destructor shows the rest in the order
 * they came. Holds form a chain through outer_, so they must end in reverse order.
 */
#include "first_show_hold_p.h"

#include <algorithm>

#include "form_p.h"
#include "layer_access_p.h"

namespace platform {

namespace {
FirstShowHold* g_active = nullptr;
bool g_showingHeld = false;  // a held show going ahead is not held again by a hold active then
}  // namespace

FirstShowHold::FirstShowHold() : outer_(g_active) { g_active = this; }

FirstShowHold::~FirstShowHold() {
    g_active = outer_;
    for (const Held& held : held_) ShowHeld(*held.form, held.alive);
}

bool FirstShowHold::Take(Form& form) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.form == &form; });
    if (it == held_.end()) return false;
    held_.erase(it);
    return true;
}

bool FirstShowHold::Keep(Form& form) {
    if (!g_active || g_showingHeld) return false;
    for (const Held& held : g_active->held_)
        if (held.form == &form) return true;
    g_active->held_.push_back({&form, FormAlive(form)});
    return true;
}

std::weak_ptr<bool> FormAlive(Form& form) { return LayerAccess::Host(form).alive; }

void ShowHeld(Form& form, const std::weak_ptr<bool>& alive) {
    // The lock only keeps the flag readable; the flag itself turns false when the form's host is
    // destroyed.
    const std::shared_ptr<bool> living = alive.lock();
    if (!living || !*living) return;
    const bool outer = g_showingHeld;
    g_showingHeld = true;
    form.Show();  // does nothing for a form unloaded meanwhile
    g_showingHeld = outer;
}

}  // namespace platform
