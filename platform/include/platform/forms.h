// The loaded forms: loading, unloading, the list in load order, and the message loop.
#pragma once
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/form.h"

namespace platform {

// Creates a form of type F (constructor arguments forwarded), adds it to the loaded forms and runs its Load event.
template <class F, class... Args>
F& Load(Args&&... args);
// Runs QueryUnload (vbFormCode) and Unload; when neither cancels, the window is destroyed and the form leaves
// the loaded forms (the object is deleted once the current event has returned). Unloading an unloaded form does
// nothing.
void Unload(Form& form);
// The loaded forms, in the order they were loaded.
std::vector<Form*> Forms();
// The loaded form whose handle is hwnd, or null.
Form* FormFromHandle(HWND hwnd);
// Runs the message loop until the last form is unloaded; returns the exit code.
int RunMessageLoop();

// --- implementation of Load<F>
void AdoptLoadedForm(std::unique_ptr<Form> form);
void RunLoadEvent(Form& form);

template <class F, class... Args>
F& Load(Args&&... args) {
    static_assert(std::is_base_of_v<Form, F>);
    auto owned = std::make_unique<F>(std::forward<Args>(args)...);
    F& form = *owned;
    AdoptLoadedForm(std::move(owned));
    RunLoadEvent(form);
    return form;
}

}  // namespace platform
