// Whether the embedded browser can start for this user. Chromium keeps every page in a sandbox and will not
// make one for root; only an explicit choice to run without it (QTWEBENGINE_DISABLE_SANDBOX=1, or Chromium's
// own --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS) lets it start as root.
#pragma once
#include <string>

namespace platform {

// Pure: euid is the effective user id; disableSandboxSet whether QTWEBENGINE_DISABLE_SANDBOX is set (to any
// value, as Qt WebEngine reads it); chromiumFlags QTWEBENGINE_CHROMIUM_FLAGS, empty when unset.
bool BrowserRefusesUser(unsigned euid, bool disableSandboxSet, const std::string& chromiumFlags);

// The same for this process and its environment.
bool BrowserRefusesThisUser();

}  // namespace platform
