#include "account/account_file.h"

#include "account/account_text.h"
#include "account/account_values.h"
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

SaveResult SaveAccount(const std::string& userName, const std::string& password, const std::string& fromStation,
                       const std::string& toStation, std::int16_t queryMode) {
    const AccountValues saved{TrimSpaces(userName), TrimSpaces(password), TrimSpaces(fromStation),
                              TrimSpaces(toStation), queryMode};
    // The new file is written beside the old one and replaces it only when complete, and the values follow only
    // then, so a failure anywhere leaves the old file and the old values together.
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Output, kWriteChannel);
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.UserName));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(PasswordLine(saved.UserPassword)));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.FromStation));
        platform::PrintLine(kWriteChannel, platform::ToAnsi(saved.ToStation));
        platform::PrintLine(kWriteChannel, NumberLine(saved.QueryMode));
        platform::CloseFile(kWriteChannel);
    } catch (const platform::Error& error) {
        platform::AbandonFile(kWriteChannel);
        return {false, error.Description()};
    } catch (...) {
        platform::AbandonFile(kWriteChannel);
        throw;
    }
    Values() = saved;
    return {true, {}};
}

}  // namespace account
