// The password's place in the desktop's keyring: one entry per user name, under the program's name. The keyring
// is asked only when the password is needed; a wait for it shows (Form2) and can be given up, and a keyring
// that leaves a call unanswered is given up on after a limit. A problem with it is said once per run, on one
// line, naming no value.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "account/account_values.h"

namespace account {

// How long a keyring that does not answer is waited for; its own prompts take the user's time on top.
inline constexpr std::chrono::milliseconds kKeyringTimeLimit{20000};

struct KeyringRead {
    enum class Outcome {
        Password,    // the entry's password
        NoEntry,     // the keyring answered: no entry, an empty password
        Unreadable,  // no keyring, a failure, no answer within the limit, or the wait given up: nothing known
    };
    Outcome outcome = Outcome::Unreadable;
    std::string password;  // for Password
};
KeyringRead KeyringPassword(const std::string& userName);

// Makes the keyring hold password for userName: an empty password removes the entry, since a missing entry
// reads as an empty password. False when the keyring could not be changed.
bool KeepInKeyring(const std::string& userName, const std::string& password);

// Removes userName's entry; a keyring that cannot be reached keeps it.
void RemoveFromKeyring(const std::string& userName);

// The user name whose keyring entry holds the account values' password, while the values lack it: the account
// file's line 2 is empty and nothing has read the entry. LoadAccount and SaveAccount set it.
void LeavePasswordToKeyring(std::optional<std::string> userName);
const std::optional<std::string>& PasswordLeftToKeyring();

// The account values as the login fill takes them at a press: a password left to the keyring is read now. One
// the keyring cannot give is none, so the fill opens the settings dialog, which then says why.
AccountValues ValuesWithPassword();

}  // namespace account
