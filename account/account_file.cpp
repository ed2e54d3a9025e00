#include "account/account_file.h"

#include "account/account_lines.h"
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
    LeavePasswordToKeyring(std::nullopt);
    ReadAccountFile({
        [&](const std::string& line) { values.credentials.UserName = line; },
        [&](const std::optional<std::string>& password) {
            // The keyring is not asked now: a locked one would prompt at every start.
            values.credentials.UserPassword = password.value_or("");
            LeavePasswordToKeyring(password ? std::nullopt : std::optional<std::string>(values.credentials.UserName));
        },
        [&](const std::string& line) { values.route.FromStation = line; },
        [&](const std::string& line) { values.route.ToStation = line; },
        [&](QueryMode mode) {
            values.queryMode = mode;
            return true;
        },
        [&](const TravelDate& date) { values.route.Date = date; },
        [&](bool press) { values.route.QueryAfterFill = press; },
    });
}

namespace {

// After a failed save: the keyring's entry under key goes back to what the old file and values gave. An old
// password that was never read from the entry is not known: the entry keeps the new one rather than lose both.
void RestoreKeyringEntry(const std::string& key) {
    const AccountValues& old = Values();
    if (old.credentials.UserName != key) {
        KeepInKeyring(key, std::string());
        return;
    }
    if (PasswordLeftToKeyring() != key) KeepInKeyring(key, old.credentials.UserPassword);
}

// The file's line for field; line 2 is given, since where the password goes is decided with the keyring.
std::string FileLine(AccountField field, const AccountValues& saved, const std::string& line2) {
    switch (field) {
    case AccountField::UserName: return platform::ToAnsi(saved.credentials.UserName);
    case AccountField::Password: return platform::ToAnsi(line2);
    case AccountField::FromStation: return platform::ToAnsi(saved.route.FromStation);
    case AccountField::ToStation: return platform::ToAnsi(saved.route.ToStation);
    case AccountField::QueryMode: return NumberLine(saved.queryMode.value);
    case AccountField::TravelDate: return TravelDateLine(saved.route.Date);
    case AccountField::QueryAfterFill: return QueryAfterFillLine(saved.route.QueryAfterFill);
    }
    return {};
}

}  // namespace

SaveResult SaveAccount(const Credentials& credentials, const Route& route, QueryMode queryMode, PasswordSource source) {
    const bool unread = source == PasswordSource::KeyringUnread;
    const AccountValues saved{
        {TrimSpaces(credentials.UserName), unread ? std::string() : TrimSpaces(credentials.UserPassword)},
        {TrimSpaces(route.FromStation), TrimSpaces(route.ToStation), route.Date, route.QueryAfterFill},
        queryMode};
    // Written as "?", the name would read back as another user's, and be the keyring's key for that one.
    if (const std::optional<std::string> unwritable = FirstUnwritable(saved.credentials.UserName))
        return {false, "用户名中的“" + *unwritable + "”无法存入帐号文件，请改用其他字符。"};
    const std::string& key = saved.credentials.UserName;
    const std::optional<std::string> formerKey = StoredUserName();
    // The new file is written beside the old one and replaces it only when complete, and the values follow only
    // then, so a failure anywhere leaves the old file and the old values together. The keyring is changed once
    // the new file could be opened, and put back if the file then fails.
    bool keyringChanged = false;
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Output, kWriteChannel);
        keyringChanged = !unread && KeepInKeyring(key, saved.credentials.UserPassword);
        const std::string line2 =
            keyringChanged || unread ? std::string() : PasswordLine(saved.credentials.UserPassword);
        for (AccountField field : kAccountLines) platform::PrintLine(kWriteChannel, FileLine(field, saved, line2));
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
    LeavePasswordToKeyring(unread && !key.empty() ? std::optional<std::string>(key) : std::nullopt);
    // A keyring that just failed is not asked again: a locked one would prompt a second time.
    if (keyringChanged && formerKey && *formerKey != key) RemoveFromKeyring(*formerKey);
    return {true, {}};
}

}  // namespace account
