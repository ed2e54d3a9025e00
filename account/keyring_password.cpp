#include "account/keyring_password.h"

#include <cstdio>

#include "account/form2.h"
#include "platform/secret_store.h"

namespace account {

namespace {

using platform::SecretStatus;

std::optional<std::string> g_passwordLeftToKeyring;

const char* Reason(SecretStatus status) {
    switch (status) {
    case SecretStatus::Unavailable: return "no keyring is running on this desktop";
    case SecretStatus::Denied: return "the keyring is locked or refused access";
    case SecretStatus::TimedOut: return "the keyring did not answer in time";
    default: return "the keyring reported an error";
    }
}

// One line on the terminal, the first time only: the run goes on without the keyring either way.
void SayOnce(const char* reason, const char* consequence) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "zantoro: %s; %s\n", reason, consequence);
}

// The call's status once waited for; a wait that ended without an answer is said here and gives TimedOut.
SecretStatus Await(const platform::SecretCall& call, const std::string& waitingText, const char* consequence) {
    switch (AwaitKeyring(call, waitingText)) {
    case KeyringWaitEnd::Answered: break;
    case KeyringWaitEnd::TimedOut: SayOnce(Reason(SecretStatus::TimedOut), consequence); return SecretStatus::TimedOut;
    case KeyringWaitEnd::GivenUp:
        SayOnce("the wait for the keyring was given up", consequence);
        return SecretStatus::TimedOut;
    }
    const SecretStatus status = call.Result().status;
    if (status != SecretStatus::Ok && status != SecretStatus::NotFound) SayOnce(Reason(status), consequence);
    return status;
}

}  // namespace

KeyringRead KeyringPassword(const std::string& userName) {
    const platform::SecretCall call = platform::StartReadSecret(userName);
    switch (Await(call, "正在读取钥匙环…", "the saved password could not be read from it")) {
    case SecretStatus::Ok: return {KeyringRead::Outcome::Password, call.Result().secret};
    case SecretStatus::NotFound: return {KeyringRead::Outcome::NoEntry, {}};
    default: return {};
    }
}

bool KeepInKeyring(const std::string& userName, const std::string& password) {
    if (password.empty())
        return Await(platform::StartDeleteSecret(userName), "正在从钥匙环删除密码…",
                     "the password cleared here stays in it") == SecretStatus::Ok;
    return Await(platform::StartWriteSecret(userName, password), "正在把密码存入钥匙环…",
                 "the password is kept in the account file instead, scrambled") == SecretStatus::Ok;
}

void RemoveFromKeyring(const std::string& userName) {
    Await(platform::StartDeleteSecret(userName), "正在从钥匙环删除密码…",
          "the former user name's password stays in it");
}

void LeavePasswordToKeyring(std::optional<std::string> userName) { g_passwordLeftToKeyring = std::move(userName); }

const std::optional<std::string>& PasswordLeftToKeyring() { return g_passwordLeftToKeyring; }

AccountValues ValuesWithPassword() {
    AccountValues values = Values();
    Credentials& credentials = values.credentials;
    if (g_passwordLeftToKeyring && *g_passwordLeftToKeyring == credentials.UserName && !credentials.UserName.empty())
        credentials.UserPassword = KeyringPassword(credentials.UserName).password;
    return values;
}

}  // namespace account
