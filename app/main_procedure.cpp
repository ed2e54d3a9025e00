#include "app/main_procedure.h"

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/browser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/process.h"

#include <string>

namespace app {

int Main() {
    platform::SetAppTitle("Zantoro");
    std::string why;
    switch (platform::TakeInstanceLock(kProgramName, &why)) {
    case platform::LockResult::Taken: break;
    case platform::LockResult::HeldByAnother:
        platform::MsgBox("已经有一个程序在运行！", platform::vbExclamation, "警告");
        return 0;
    case platform::LockResult::Unavailable:
        // Without a lock a second start could not be refused: say why, rather than run unguarded.
        platform::MsgBox("无法确认是否已有程序在运行，程序将退出。\n" + why, platform::vbExclamation, "警告");
        return 1;
    }
    platform::SetCertificatePromptHosts(Settings().siteHosts);
    platform::UsePersistentBrowserProfile(kProgramName);
    platform::Load<Form10>().Show();
    return platform::RunMessageLoop();
}

}  // namespace app
