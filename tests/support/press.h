// A button pressed the three ways a user's press can come: through the button's window ("button"), by its
// accelerator key through the window system ("accelerator"), or by its handler ("handler"). Tests that include
// this link Qt's test library.
#pragma once
#include <QTest>

#include <functional>
#include <string>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"

namespace probe {

inline void PressAs(const std::string& how, platform::Form& window, platform::CommandButton& button,
                    Qt::Key accelerator, const std::function<void()>& handler) {
    if (how == "button") {
        platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
        platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONUP, 0, 0);
    } else if (how == "accelerator") {
        QTest::keyClick(platform::seams::WidgetOf(window.hWnd()), accelerator, Qt::AltModifier);
    } else {
        handler();
    }
}

}  // namespace probe
