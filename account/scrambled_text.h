// The password scrambler's arithmetic: XOR of each character's code-page-936 code with a key number of its
// position.
#pragma once
#include <string>

namespace account {

// Its own inverse: given the password it returns the stored form, given the stored form the password.
// Throws platform::Error when a character has no code-page-936 form.
std::string ScrambledText(const std::string& text);

}  // namespace account
