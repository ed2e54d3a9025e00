/*
 * Brings the main window up for a test and takes it down again. The hook is set before the form
 * loads, so a box raised during loading is already answered, and it is removed only after every
 * form is unloaded. An empty callback is allowed; the box is then just answered OK.
 */
#include "tests/support/main_window.h"

#include "platform/forms.h"
#include "platform/testing/message_boxes.h"
#include "tests/support/program_site.h"

namespace probe {

namespace {
app::Form10& LoadAnswering(std::function<void(const platform::MessageBoxCall&)> onMessageBox) {
    platform::seams::SetMessageBoxHook([onMessageBox = std::move(onMessageBox)](const platform::MessageBoxCall& call) {
        if (onMessageBox) onMessageBox(call);
        return platform::vbOK;
    });
    return platform::Load<app::Form10>();
}
}  // namespace

MainWindowUnderTest::MainWindowUnderTest(std::function<void(const platform::MessageBoxCall&)> onMessageBox)
    : main_(LoadAnswering(std::move(onMessageBox))) {
    main_.Timer4.SetEnabled(false);  // the start-up sequence would load the entry page over the caller's own
    main_.Show();
    main_.PageWindow = main_.GetBrowserWindow(main_.hWnd());
}

MainWindowUnderTest::~MainWindowUnderTest() {
    programsite::UnloadEverything();
    platform::seams::SetMessageBoxHook(nullptr);
}

}  // namespace probe
