// The text rules of the account file: trimming, line 5's number form and its conversion.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/trim.h"

namespace account {

using platform::TrimSpaces;

// The print form of a number: " 1 ", " 0 ", "-5 ".
std::string NumberLine(std::int16_t value);

// A decimal number (sign, digits, fraction, exponent) to a 16-bit integer, a fraction rounded to the nearest
// integer and a half to the even neighbour. Empty when the text is not such a number or the result does not
// fit in 16 bits.
std::optional<std::int16_t> ConvertMode(std::string_view text);

// The first character of text that code page 936 cannot write (the file would hold "?" in its place), as
// UTF-8; none when it can write them all.
std::optional<std::string> FirstUnwritable(std::string_view text);

}  // namespace account
