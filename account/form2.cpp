#include "account/form2.h"

#include "account/keyring_password.h"
#include "platform/forms.h"
#include "resources/program_icon.h"

namespace account {

namespace {

// Most answers come within this; only a longer wait shows the window.
constexpr std::chrono::milliseconds kQuietWait{300};
constexpr int kLookEveryMs = 200;

constexpr const char* kPromptText = "请在钥匙环的提示窗口中作答…";

platform::FormOptions Form2Options() {
    platform::FormOptions o;
    o.className = "Form2";
    o.caption = "钥匙环";
    o.clientWidth = 4680;
    o.clientHeight = 1320;
    o.border = platform::BorderStyle::FixedSingle;
    o.minButton = false;
    o.maxButton = false;
    o.showInTaskbar = false;
    o.icon = ProgramIcon();
    o.ownedDialog = true;  // the opener's: kept with it and centred on it
    return o;
}

}  // namespace

Form2::Form2(platform::SecretCall call, const std::string& waitingText, std::chrono::steady_clock::duration waited,
             KeyringWaitEnd& end)
    : platform::Form(Form2Options()),
      Label1(*this, {240, 240, 4200, 375}, waitingText),
      Command1(*this, {3240, 720, 1215, 420}, "取消"),
      Timer1(*this, kLookEveryMs, true),
      call_(std::move(call)),
      waitingText_(waitingText),
      unanswered_(waited),
      lastLook_(std::chrono::steady_clock::now()),
      end_(end) {
    Command1.Click = [this] { Command1_Click(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
}

void Form2::Command1_Click() { platform::Unload(*this); }

void Form2::Timer1_Timer() {
    if (decided_) return;
    const auto now = std::chrono::steady_clock::now();
    if (call_.Answered()) {
        end_ = KeyringWaitEnd::Answered;
        decided_ = true;
        platform::Unload(*this);
        return;
    }
    const bool prompt = call_.AwaitsPrompt();
    if (!prompt) unanswered_ += now - lastLook_;
    lastLook_ = now;
    Label1.SetCaption(prompt ? kPromptText : waitingText_);
    if (unanswered_ >= kKeyringTimeLimit) {
        end_ = KeyringWaitEnd::TimedOut;
        decided_ = true;
        platform::Unload(*this);
    }
}

void Form2::Form_QueryUnload(int& /*cancel*/, int /*unloadMode*/) {
    // 取消, the close box, or the program's exit: the user stops waiting.
    if (!decided_) end_ = KeyringWaitEnd::GivenUp;
    decided_ = true;
}

KeyringWaitEnd AwaitKeyring(const platform::SecretCall& call, const std::string& waitingText) {
    const auto start = std::chrono::steady_clock::now();
    if (call.Wait(kQuietWait)) return KeyringWaitEnd::Answered;
    KeyringWaitEnd end = KeyringWaitEnd::GivenUp;
    platform::Load<Form2>(call, waitingText, std::chrono::steady_clock::now() - start, end).Show(true);
    // The answer may have come with the last events of the window.
    return end == KeyringWaitEnd::GivenUp && call.Answered() ? KeyringWaitEnd::Answered : end;
}

}  // namespace account
