// The reading rule of the account file, declared with the file's other operations in account_file.h: shared by
// LoadAccount and the settings dialog.
#include <functional>
#include <optional>

#include "account/account_file.h"
#include "account/account_lines.h"
#include "account/account_text.h"
#include "account/password_line.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/linefile.h"

namespace account {

namespace {

constexpr int kReadChannel = 2;

// Applies the line that holds field; false ends the reading. An empty line 2 leaves the password to the
// keyring's entry for the user name on line 1, which the reading does not ask.
bool ApplyLine(const AccountTargets& targets, AccountField field, const std::string& line) {
    switch (field) {
    case AccountField::UserName: targets.userName(line); return true;
    case AccountField::Password:
        targets.password(line.empty() ? std::nullopt : std::optional<std::string>(PasswordFromLine(line)));
        return true;
    case AccountField::FromStation: targets.fromStation(line); return true;
    case AccountField::ToStation: targets.toStation(line); return true;
    case AccountField::QueryMode: {
        const std::optional<std::int16_t> mode = ConvertMode(line);
        return mode && targets.queryMode(QueryMode{*mode});
    }
    case AccountField::TravelDate: targets.travelDate(TravelDateFromLine(line)); return true;
    case AccountField::QueryAfterFill: targets.queryAfterFill(QueryAfterFillFromLine(line)); return true;
    }
    return true;
}

// Hands each trimmed line and its 0-based index to apply until apply returns false or the file ends.
void ForEachLine(const std::function<bool(int, const std::string&)>& apply) {
    try {
        platform::OpenFile(kAccountFilePath, platform::FileMode::Input, kReadChannel);
    } catch (const platform::Error&) {
        return;  // most often: no file yet
    }
    try {
        for (int index = 0; !platform::Eof(kReadChannel); ++index) {
            const std::string line = TrimSpaces(platform::FromAnsi(platform::LineInput(kReadChannel)));
            if (!apply(index, line)) break;
        }
    } catch (const platform::Error&) {
        // A read error ends the reading like a bad line does: silently.
    }
    platform::AbandonFile(kReadChannel);  // closes an input channel; never raises
}

}  // namespace

void ReadAccountFile(const AccountTargets& targets) {
    ForEachLine([&](int index, const std::string& line) {
        if (index >= static_cast<int>(kAccountLines.size())) return true;  // read and ignored
        return ApplyLine(targets, kAccountLines[index], line);
    });
}

std::optional<std::string> StoredUserName() {
    std::optional<std::string> name;
    ForEachLine([&](int index, const std::string& line) {
        if (index == 0) name = line;
        return false;
    });
    return name;
}

}  // namespace account
