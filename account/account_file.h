// The account file: seven lines at a fixed path in code page 936 (account_lines.h says which is which), and the
// operations that read and write it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "account/account_values.h"

namespace account {

inline constexpr const char* kAccountFilePath = "C:\\user.dll";

// Reads the file into the account values by the reading rule. Reports nothing. A password that the file leaves
// to the keyring is not asked for here (PasswordLeftToKeyring).
void LoadAccount();

struct SaveResult {
    bool ok = false;
    std::string error;  // the failure's description when !ok
};
// Where the password given to SaveAccount comes from.
enum class PasswordSource {
    Given,
    // The settings dialog could not read the keyring and its password box was left empty: the password is
    // unknown, and the keyring's entry stays as it is.
    KeyringUnread,
};
// Writes the file from the given parts (their texts trimmed here) and, once the new file is in place, sets the
// account values. The password goes into the keyring under the user name and line 2 stays empty; where the
// keyring cannot take it, line 2 holds it scrambled. A new user name removes the former name's entry. An unread
// password changes no entry: line 2 stays empty and the password the keyring's. A user name that code page 936
// cannot write is refused before anything is written. A failure leaves the old file, its keyring entry and the
// account values as they were.
SaveResult SaveAccount(const Credentials& credentials, const Route& route, QueryMode queryMode,
                       PasswordSource source = PasswordSource::Given);

// Where the reading rule puts the file's lines. Every target is required.
struct AccountTargets {
    std::function<void(const std::string&)> userName;
    // Line 2 unscrambled; none for an empty line 2, which leaves the password to the keyring's entry for line 1's
    // user name (KeyringPassword reads it when it is needed).
    std::function<void(const std::optional<std::string>&)> password;
    std::function<void(const std::string&)> fromStation;
    std::function<void(const std::string&)> toStation;
    // Returns false to refuse the value, which ends the reading like a failed conversion.
    std::function<bool(QueryMode)> queryMode;
    std::function<void(const TravelDate&)> travelDate;  // a line 6 of no known form comes as no date
    std::function<void(bool)> queryAfterFill;
};
// The reading rule: opens the file on channel 2, trims each line and applies lines 1 to 7 in order; later lines
// are read and ignored, and a file of five lines leaves the last two targets uncalled. Any failure ends the reading
// silently; what was applied before it stays.
void ReadAccountFile(const AccountTargets& targets);

// Line 1 of the file as the reading rule gives it; none when the file holds no line.
std::optional<std::string> StoredUserName();

}  // namespace account
