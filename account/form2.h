// Form2: the small window that shows a wait for the keyring, and lets the user give it up.
#pragma once
#include <chrono>
#include <string>

#include "platform/form.h"
#include "platform/secret_store.h"
#include "platform/timer.h"

namespace account {

enum class KeyringWaitEnd { Answered, TimedOut, GivenUp };

class Form2 : public platform::Form {
public:
    // end receives how the wait ended; the time already spent waiting counts towards the limit.
    Form2(platform::SecretCall call, const std::string& waitingText, std::chrono::steady_clock::duration waited,
          KeyringWaitEnd& end);

    platform::Label Label1;
    platform::CommandButton Command1;  // 取消
    platform::Timer Timer1;            // looks at the call

    void Command1_Click();
    void Timer1_Timer();

protected:
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    platform::SecretCall call_;
    std::string waitingText_;
    std::chrono::steady_clock::duration unanswered_;
    std::chrono::steady_clock::time_point lastLook_;
    KeyringWaitEnd& end_;
    bool decided_ = false;
};

// Waits for the call: a moment with no window, then in Form2, shown modally, until the keyring answers, the
// user gives up, or the keyring has left the call unanswered for kKeyringTimeLimit; the time a prompt of the
// keyring's own is up (its unlock, a new keyring's password) is the user's and does not count.
KeyringWaitEnd AwaitKeyring(const platform::SecretCall& call, const std::string& waitingText);

}  // namespace account
