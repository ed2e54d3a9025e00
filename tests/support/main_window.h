// The main window as the fill tests and benchmarks drive it: loaded and shown, its start-up sequence off (they
// load their own pages), its page window found, and every message box answered OK and handed to the caller.
#pragma once
#include <functional>

#include "app/form10.h"
#include "platform/msgbox.h"

namespace probe {

class MainWindowUnderTest {
public:
    explicit MainWindowUnderTest(std::function<void(const platform::MessageBoxCall&)> onMessageBox);
    // Unloads every form, the way the exit sequence would, and takes the message-box hook back.
    ~MainWindowUnderTest();
    MainWindowUnderTest(const MainWindowUnderTest&) = delete;
    MainWindowUnderTest& operator=(const MainWindowUnderTest&) = delete;

    app::Form10& Main() { return main_; }

private:
    app::Form10& main_;
};

}  // namespace probe
