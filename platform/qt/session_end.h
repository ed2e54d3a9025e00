// Layer-internal: the end of the desktop session, delivered to the loaded forms.
#pragma once

namespace platform {

// Installs, once, the watchers that turn the end of the desktop session into WM_QUERYENDSESSION.
void WatchSessionEnd();

}  // namespace platform
