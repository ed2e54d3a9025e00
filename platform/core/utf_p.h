// UTF-8 ↔ UTF-16 without a library, by the rule the Linux build gets from Qt: every byte that does not begin a
// well-formed sequence (shortest form, no surrogate, at most U+10FFFF) becomes one U+FFFD, and decoding goes on
// at the next byte; a UTF-16 unit that is half of no pair becomes "?". A leading U+FEFF is a character.
#pragma once
#include <string>
#include <string_view>

namespace platform::utf {

std::u16string Decode(std::string_view utf8);
std::string Encode(std::u16string_view utf16);

}  // namespace platform::utf
