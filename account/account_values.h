// The five account values, held once for the whole process and seen by every window.
#pragma once
#include <cstdint>
#include <string>

namespace account {

struct AccountValues {
    std::string UserName;
    std::string UserPassword;  // plain text in memory
    std::string FromStation;
    std::string ToStation;
    std::int16_t QueryMode = 0;  // 1: the query fill types the saved stations; anything else: the fixed script

    bool operator==(const AccountValues&) const = default;
};

// Only LoadAccount and SaveAccount write them.
AccountValues& Values();

}  // namespace account
