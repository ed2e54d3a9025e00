// Layer-internal: the end of the desktop session, delivered to the loaded forms.
#pragma once
#include <vector>

namespace platform {

class Form;

// Installs, once, the watchers that turn the end of the desktop session into WM_QUERYENDSESSION to each of the
// forms that loadedForms names then, in its order. The forms' list passes itself in: this sits below it.
void WatchSessionEnd(std::vector<Form*> (*loadedForms)());

}  // namespace platform
