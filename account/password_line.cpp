#include "account/password_line.h"

#include "account/account_text.h"
#include "account/scramble_password.h"

namespace account {

std::string PasswordLine(const std::string& password) {
    std::string line = ScramblePassword(password);
    // For example, a leading '5' (0x35) under key 0x15 becomes 0x20, a space that the reader would
    // trim.
    if (!line.empty() && (line.front() == ' ' || line.back() == ' ')) line = ScramblePassword(" " + password + " ");
    return line;
}

std::string PasswordFromLine(const std::string& line) { return TrimSpaces(ScramblePassword(line)); }

}  // namespace account
