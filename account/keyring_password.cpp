/*
 * Keeps passwords in the platform's secret store, one entry per user name, with every request
 * bounded by kKeyringTimeLimit. Store statuses are turned into a plain text or bool for the
 * callers, and the first problem met by any of the three functions uses up the one message that
 * SayOnce prints.
 */
#include "account/keyring_password.h"

#include <cstdio>

#include "platform/secret_store.h"

namespace account {

namespace {

using platform::SecretStatus;

const char* Reason(SecretStatus status) {
    switch (status) {
    case SecretStatus::Unavailable: return "no keyring is running on this desktop";
    case SecretStatus::Denied: return "the keyring is locked or refused access";
    case SecretStatus::TimedOut: return "the keyring did not answer in time";
    default: return "the keyring reported an error";
    }
}

// One line on the terminal, the first time only: the run goes on without the keyring either way.
void SayOnce(SecretStatus status, const char* consequence) {
    // One flag serves reads, writes and removals, so a failed read at loading also silences the
    // message of a later failed save.
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "zantoro: %s; %s\n", Reason(status), consequence);
}

}  // namespace

std::string KeyringPassword(const std::string& userName) {
    platform::SecretRead read = platform::ReadSecret(userName, kKeyringTimeLimit);
    if (read.status == SecretStatus::Ok) return std::move(read.secret);
    // A missing entry is an ordinary answer and prints nothing; the caller gets the same empty
    // text as after a failure.
    if (read.status != SecretStatus::NotFound) SayOnce(read.status, "the saved password could not be read from it");
    return {};
}

bool KeepInKeyring(const std::string& userName, const std::string& password) {
    const SecretStatus status = password.empty() ? platform::DeleteSecret(userName, kKeyringTimeLimit)
                                                 : platform::WriteSecret(userName, password, kKeyringTimeLimit);
    if (status == SecretStatus::Ok) return true;
    SayOnce(status, password.empty() ? "the password cleared here stays in it"
                                     : "the password is kept in the account file instead, scrambled");
    return false;
}

void RemoveFromKeyring(const std::string& userName) {
    const SecretStatus status = platform::DeleteSecret(userName, kKeyringTimeLimit);
    // The failure is reported but not returned: SaveAccount calls this after the new file is in
    // place, so the save stands.
    if (status != SecretStatus::Ok) SayOnce(status, "the former user name's password stays in it");
}

}  // namespace account
