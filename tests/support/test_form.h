// The options of a test's own form: the class name, caption and client size a test gives it, the rest as any
// form's.
#pragma once
#include <string>

#include "platform/form.h"

namespace probe {

// An empty class name, and a size of 0, keep the forms' default.
inline platform::FormOptions TestFormOptions(const std::string& className, const std::string& caption = {},
                                             int clientWidth = 0, int clientHeight = 0) {
    platform::FormOptions options;
    if (!className.empty()) options.className = className;
    options.caption = caption;
    if (clientWidth) options.clientWidth = clientWidth;
    if (clientHeight) options.clientHeight = clientHeight;
    return options;
}

}  // namespace probe
