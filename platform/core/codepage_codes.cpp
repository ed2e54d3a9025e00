// A character's code in code page 936 as a signed 16-bit number, and back: the same rule on every system, over
// the system's own conversion.
#include <cstdint>
#include <string>

#include "codepage_system_p.h"
#include "platform/codepage.h"

namespace platform {

std::int16_t AnsiCode(char16_t character) {
    const std::string bytes = codepage_system::CharacterBytes(character);
    if (bytes.size() == 1) return static_cast<std::uint8_t>(bytes[0]);
    if (bytes.size() == 2)
        return static_cast<std::int16_t>((static_cast<std::uint8_t>(bytes[0]) << 8) |
                                         static_cast<std::uint8_t>(bytes[1]));
    return '?';
}

// Of the single bytes, 0..127 are ASCII and 128 is the euro sign; 129..254 are lead bytes, nothing alone, and 255
// is unassigned: those give U+FFFD.
std::string AnsiChar(std::int16_t code) {
    const auto value = static_cast<std::uint16_t>(code);
    std::string bytes;
    if (value > 0xFF) bytes.push_back(static_cast<char>(value >> 8));
    bytes.push_back(static_cast<char>(value & 0xFF));
    // Exactly one character, or none: a lead byte alone or a pair the code page does not assign is no character.
    const std::string utf8 = FromAnsi(bytes);
    const std::u16string units = ToUtf16(utf8);
    const bool single = units.size() == 1 || (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF);
    return single ? utf8 : std::string("\xEF\xBF\xBD");
}

}  // namespace platform
