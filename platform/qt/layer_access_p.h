// Layer-internal: the one way into what the public API keeps to the layer — a form's designer events and host, a
// control's or a container's host, and the insides of a timer, a menu and a browser control.
#pragma once
#include "form_p.h"

namespace platform {

struct LayerAccess {
    static FormHost& Host(Form& form) { return static_cast<FormHost&>(*form.host_); }
    static WidgetHost& Host(const Control& control) { return *control.host_; }
    // The widget that a control placed in container (a form or a frame) goes into.
    static WidgetHost& ContainerHost(Container& container) { return container.ContainerHost(); }
    // The inside of a timer, a menu or a browser control; its type is complete where its _p.h is included.
    template <class Object>
    static auto& Inside(Object& object) {
        return *object.d_;
    }

    static void Load(Form& form) {
        RaiseFor(form, [&] { form.Form_Load(); });
    }
    static void QueryUnload(Form& form, int& cancel, int mode) {
        RaiseFor(form, [&] { form.Form_QueryUnload(cancel, mode); });
    }
    static void UnloadEvent(Form& form, int& cancel) {
        RaiseFor(form, [&] { form.Form_Unload(cancel); });
    }
    static void Resize(Form& form) {
        RaiseFor(form, [&] { form.Form_Resize(); });
    }
    static void LostFocus(Form& form) {
        RaiseFor(form, [&] { form.Form_LostFocus(); });
    }
};

}  // namespace platform
