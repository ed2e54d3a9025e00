// Line 2 of the account file: the scrambled password, kept readable through the reader's trimming.
#pragma once
#include <string>

namespace account {

// The scrambled form of a trimmed password. When that form would begin or end with a space (which the reader
// trims away), the password is scrambled with one space added on each side instead: no key is 0, so those
// spaces never scramble to a space.
std::string PasswordLine(const std::string& password);

// The password from a trimmed line 2: unscrambled, then trimmed, which drops the padding spaces.
std::string PasswordFromLine(const std::string& line);

}  // namespace account
