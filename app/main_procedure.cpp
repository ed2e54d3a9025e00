#include "app/main_procedure.h"

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "platform/browser.h"
#include "platform/browser_sandbox.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/process.h"

#include <string>

namespace app {

const char* const kRootRefusal =
    "Zantoro 不能以 root（系统管理员）身份运行。\n\n"
    "它内置的浏览器只在安全沙箱里打开网页，以 root 身份运行时却无法建立沙箱：网页一旦利用浏览器的漏洞，"
    "就能直接控制整个系统，而 Zantoro 要在里面输入你的帐号和密码。\n\n"
    "请用你的普通用户帐号登录桌面，再启动 Zantoro，不要在命令前加 sudo 或 su。"
    "系统里只有 root 帐号时，请先用 adduser 添加一个普通用户。";

int Main() {
    platform::SetAppTitle("Zantoro");
    // The browser would refuse to start with a line of its own; say why, in the program's words, first.
    if (platform::BrowserRefusesThisUser()) {
        platform::MsgBox(kRootRefusal, platform::vbExclamation);
        return 1;
    }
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
    platform::SetPromptSite(Settings().Site());
    platform::UsePersistentBrowserProfile(kProgramName);
    platform::Load<Form10>().Show();
    return platform::RunMessageLoop();
}

}  // namespace app
