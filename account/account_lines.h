// The account file's lines, in order, and the field of the account values each one holds: the one place that
// says which line is which. The first five are those of every version; older versions read five and ignore the
// rest.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace account {

enum class AccountField {
    UserName,        // line 1
    Password,        // line 2, scrambled
    FromStation,     // line 3
    ToStation,       // line 4
    QueryMode,       // line 5, a number
    TravelDate,      // line 6: empty, "+N" or "YYYY-MM-DD"
    QueryAfterFill,  // line 7: "1" presses 查询 after the fill, anything else does not
};

inline constexpr std::array kAccountLines = {
    AccountField::UserName,  AccountField::Password,   AccountField::FromStation,    AccountField::ToStation,
    AccountField::QueryMode, AccountField::TravelDate, AccountField::QueryAfterFill,
};

// Line 7's two texts.
inline std::string QueryAfterFillLine(bool press) { return press ? "1" : "0"; }
inline bool QueryAfterFillFromLine(std::string_view line) { return line == "1"; }

}  // namespace account
