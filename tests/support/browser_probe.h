// Test-side access to a browser control's page: run JavaScript in it and wait for loads, the way a person
// would inspect a page. Tests only; the program never reads the page.
#pragma once
#include <string>

#include "platform/browser.h"
#include "tests/support/wait_until.h"

namespace probe {

// Evaluates js in the control's main frame and returns the result as text ("" for undefined); waits up to
// timeoutMs while processing events.
std::string Eval(platform::WebBrowser& browser, const std::string& js, int timeoutMs = 5000);
// Processes events until the control's page has finished loading url (or any page when url is empty).
bool WaitForLoad(platform::WebBrowser& browser, const std::string& urlPrefix = {}, int timeoutMs = 15000);
// The process that renders the control's page now (0 when none), and whether a process has ended.
long long RendererPid(platform::WebBrowser& browser);
bool ProcessEnded(long long pid);

}  // namespace probe
