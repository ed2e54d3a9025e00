// The password scrambler: XOR of each character's code-page-936 code with a key number of its position.
#pragma once
#include <string>

namespace account {

// Its own inverse: given the password it returns the stored form, given the stored form the password.
// On failure it shows "number\description" in a message box and returns the empty text.
std::string ScramblePassword(const std::string& text);

}  // namespace account
