// The system's side of code page 936 for one character: codepage.cpp (iconv) and codepage_win32.cpp (the Win32
// calls) each give it; codepage_codes.cpp keeps the character codes that are the same on both.
#pragma once
#include <string>

namespace platform::codepage_system {

// The one or two bytes that write unit in code page 936; anything else (none, or "?") when it cannot be written.
std::string CharacterBytes(char16_t unit);

}  // namespace platform::codepage_system
