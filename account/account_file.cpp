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
    ReadAccountFile({
        [&](const std::string& line) { values.credentials.UserName = line; },
        [&](const std::string& line) { values.credentials.UserPassword = line; },
        [&](const std::string& line) { values.route.FromStation = line; },
        [&](const std::string& line) { values.route.ToStation = line; },
        [&](QueryMode mode) { values.queryMode = mode; return true; },
        [&](const TravelDate& date) { values.route.Date = date; },
        [&](bool press) { values.route.QueryAfterFill = press; },
    });
}

namespace {

// The user name as the reading rule will give it back from line 1, which is what the keyring entry is looked
// up by: a character code page 936 cannot write comes back as "?".
std::string ReadBack(const std::string& userName) { return TrimSpaces(platform::FromAnsi(platform::ToAnsi(userName))); }

// After a failed save: the keyring's entry under key goes back to what the old file and values gave.
void RestoreKeyringEntry(const std::string& key) {
    const AccountValues& old = Values();
    KeepInKeyring(key, ReadBack(old.credentials.UserName) == key ? old.credentials.UserPassword : std::string());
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

SaveResult SaveAccount(const Credentials& credentials, const Route& route, QueryMode queryMode) {
    const AccountValues saved{{TrimSpaces(credentials.UserName), TrimSpaces(credentials.UserPassword)},
                              {TrimSpaces(route.FromStation), TrimSpaces(route.ToStation), route.Date, route.QueryAfterFill},
                              queryMode};
    const std::string key = ReadBack(saved.credentials.UserName);
    const std::optional<std::string> formerKey = StoredUserName();
    // The new file is written beside the old one and replaces it only when complete, and the values follow only
    // then, so a failure anywhere leaves the old file and the old values together. The keyring is changed once
    // the new file could be opened, and put back if the file then fails.
    bool keyringChanged = false;
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Output, kWriteChannel);
        keyringChanged = KeepInKeyring(key, saved.credentials.UserPassword);
        const std::string line2 = keyringChanged ? std::string() : PasswordLine(saved.credentials.UserPassword);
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
    // A keyring that just failed is not asked again: a locked one would prompt a second time.
    if (keyringChanged && formerKey && *formerKey != key) RemoveFromKeyring(*formerKey);
    return {true, {}};
}

}  // namespace account
