// Module11: pinyin initials of station names, by the character's place in GB2312's pinyin-ordered level 1.
#pragma once
#include <string>

namespace automation::Module11 {

// The uppercase initial of the first character of text when its code-page-936 code lies in B0 A1..D7 F9;
// otherwise text unchanged. text is not empty.
std::string GetFirstLetter(const std::string& text);

// The initial of every character (a character outside the table stands for itself; a surrogate pair is one
// character, and none of the table), uncut. Empty for an empty name.
std::string AllInitials(const std::string& name);

// AllInitials cut to the first two characters and the last one when longer than three.
std::string GetStationCode(const std::string& name);

}  // namespace automation::Module11
