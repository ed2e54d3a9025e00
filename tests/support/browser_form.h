// A form holding one browser control over its whole client area: the host for tests of the control itself.
#pragma once
#include "platform/browser.h"
#include "platform/form.h"
#include "tests/support/test_form.h"

namespace probe {

class BrowserForm : public platform::Form {
public:
    explicit BrowserForm(const platform::FormOptions& options)
        : Form(options), browser(*this, platform::Twips{0, 0, options.clientWidth, options.clientHeight}) {}
    platform::WebBrowser browser;
};

}  // namespace probe
