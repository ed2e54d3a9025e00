#include "app/main_procedure.h"

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/browser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/process.h"

namespace app {

int Main() {
    platform::SetAppTitle("Zantoro");
    if (platform::AnotherInstanceRunning(kProgramName)) {
        platform::MsgBox("已经有一个程序在运行！", platform::vbExclamation, "警告");
        return 0;
    }
    platform::SetCertificatePromptHosts(Settings().siteHosts);
    platform::UsePersistentBrowserProfile(kProgramName);
    platform::Load<Form10>().Show();
    return platform::RunMessageLoop();
}

}  // namespace app
