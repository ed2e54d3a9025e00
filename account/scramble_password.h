// The password scrambler as the account file and the dialog use it.
#pragma once
#include <string>

namespace account {

// The scrambled form (account/scrambled_text.h); on failure it shows "number\description" in a message box
// and returns the empty text.
std::string ScramblePassword(const std::string& text);

}  // namespace account
