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

// After a failed save: the keyring's entry for userName goes back to what the old file and values gave.
void RestoreKeyringEntry(const std::string& userName) {
    const AccountValues& old = Values();
    KeepInKeyring(userName, old.UserName == userName ? old.UserPassword : std::string());
}

}  // namespace

SaveResult SaveAccount(const std::string& userName, const std::string& password, const std::string& fromStation,
                       const std::string& toStation, std::int16_t queryMode) {
    const AccountValues saved{TrimSpaces(userName), TrimSpaces(password), TrimSpaces(fromStation),
                              TrimSpaces(toStation), queryMode};
    const std::optional<std::string> formerName = StoredUserName();
    // The new file is written beside the old one and replaces it only when complete, and the values follow only
    // then, so a failure anywhere leaves the old file and the old values together. The keyring is changed once
    // the new file could be opened, and put back if the file then fails.
    bool keyringChanged = false;
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Output, kWriteChannel);
        keyringChanged = KeepInKeyring(saved.UserName, saved.UserPassword);
        const std::string line2 = keyringChanged ? std::string() : PasswordLine(saved.UserPassword);
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.UserName));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(line2));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.FromStation));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.ToStation));
        platform::PrintLine(kWriteChannel, NumberLine(saved.QueryMode));
        platform::CloseFile(kWriteChannel);
    } catch (const platform::Error& error) {
        platform::AbandonFile(kWriteChannel);
        if (keyringChanged) RestoreKeyringEntry(saved.UserName);
        return {false, error.Description()};
    } catch (...) {
        platform::AbandonFile(kWriteChannel);
        if (keyringChanged) RestoreKeyringEntry(saved.UserName);
        throw;
    }
    Values() = saved;
    if (formerName && *formerName != saved.UserName) RemoveFromKeyring(*formerName);
    return {true, {}};
}

}  // namespace account
