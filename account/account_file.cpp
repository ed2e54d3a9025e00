#include "account/account_file.h"

#include "account/account_text.h"
#include "account/account_values.h"
#include "account/keyring_password.h"
#include "account/password_line.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/linefile.h"

namespace account {

namespace {
constexpr int kWriteChannel = 1;
}  // namespace

void LoadAccount() {
    AccountValues& values = Values();
    ReadAccountFile({
        [&](const std::string& line) { values.UserName = line; },
        [&](const std::string& line) { values.UserPassword = line; },
        [&](const std::string& line) { values.FromStation = line; },
        [&](const std::string& line) { values.ToStation = line; },
        [&](std::int16_t mode) { values.QueryMode = mode; return true; },
    });
}

namespace {

// The user name as the reading rule will give it back from line 1, which is what the keyring entry is looked
// up by: a character code page 936 cannot write comes back as "?".
std::string ReadBack(const std::string& userName) { return TrimSpaces(platform::FromAnsi(platform::ToAnsi(userName))); }

// After a failed save: the keyring's entry under key goes back to what the old file and values gave.
void RestoreKeyringEntry(const std::string& key) {
    const AccountValues& old = Values();
    KeepInKeyring(key, ReadBack(old.UserName) == key ? old.UserPassword : std::string());
}

}  // namespace

SaveResult SaveAccount(const std::string& userName, const std::string& password, const std::string& fromStation,
                       const std::string& toStation, std::int16_t queryMode) {
    const AccountValues saved{TrimSpaces(userName), TrimSpaces(password), TrimSpaces(fromStation),
                              TrimSpaces(toStation), queryMode};
    const std::string key = ReadBack(saved.UserName);
    const std::optional<std::string> formerKey = StoredUserName();
    // The new file is written beside the old one and replaces it only when complete, and the values follow only
    // then, so a failure anywhere leaves the old file and the old values together. The keyring is changed once
    // the new file could be opened, and put back if the file then fails.
    bool keyringChanged = false;
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Output, kWriteChannel);
        keyringChanged = KeepInKeyring(key, saved.UserPassword);
        const std::string line2 = keyringChanged ? std::string() : PasswordLine(saved.UserPassword);
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.UserName));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(line2));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.FromStation));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.ToStation));
        platform::PrintLine(kWriteChannel, NumberLine(saved.QueryMode));
        platform::CloseFile(kWriteChannel);
    } catch (const platform::Error& error) {
        platform::AbandonFile(kWriteChannel);
        if (keyringChanged) RestoreKeyringEntry(key);
        return {false, error.Description()};
    } catch (...) {
        platform::AbandonFile(kWriteChannel);
        if (keyringChanged) RestoreKeyringEntry(key);
        throw;
    }
    Values() = saved;
    // A keyring that just failed is not asked again: a locked one would prompt a second time.
    if (keyringChanged && formerKey && *formerKey != key) RemoveFromKeyring(*formerKey);
    return {true, {}};
}

}  // namespace account
