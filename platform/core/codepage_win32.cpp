// Code page 936 on Windows, through the system's own conversion. The system's table maps the user-defined
// areas (and 0xFF) to private-use characters, which the Linux build's table does not know: they count as no
// character here either, so that the same file reads and writes the same on both.
#include <windows.h>

#include "platform/codepage.h"

#include "codepage_system_p.h"
#include "utf_p.h"

namespace platform {

namespace {

constexpr UINT kCodePage = 936;

bool PrivateUse(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }
bool Surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The character that count bytes (one or two) at bytes stand for, or 0xFFFF when they name none.
char16_t Decoded(const char* bytes, int count) {
    wchar_t unit = 0;
    if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, count, &unit, 1) != 1) return 0xFFFF;
    return PrivateUse(static_cast<char16_t>(unit)) ? 0xFFFF : static_cast<char16_t>(unit);
}

// The one or two bytes of unit, or "" when the code page cannot write it.
std::string Encoded(char16_t unit) {
    if (Surrogate(unit) || PrivateUse(unit)) return {};
    const wchar_t wide = static_cast<wchar_t>(unit);
    char bytes[4];
    BOOL usedDefault = FALSE;
    const int count =
        WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, "?", &usedDefault);
    if (count < 1 || count > 2 || usedDefault) return {};
    return std::string(bytes, static_cast<std::size_t>(count));
}

}  // namespace

std::string ToAnsi(std::string_view utf8) {
    const std::u16string text = utf::Decode(utf8);
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character beyond the code page: one "?".
        if (Surrogate(text[i])) {
            if (text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
            out.push_back('?');
            continue;
        }
        const std::string bytes = Encoded(text[i]);
        out += bytes.empty() ? std::string("?") : bytes;
    }
    return out;
}

std::string FromAnsi(std::string_view ansi) {
    std::u16string text;
    text.reserve(ansi.size());
    for (std::size_t pos = 0; pos < ansi.size();) {
        const auto byte = static_cast<unsigned char>(ansi[pos]);
        // A lead byte takes the byte after it; an invalid pair, or a lead byte at the end, gives U+FFFD for the
        // lead byte alone, and the next byte is read anew, so that it does not swallow the character after it.
        const bool lead = IsDBCSLeadByteEx(kCodePage, byte) != 0;
        const int count = lead ? 2 : 1;
        const char16_t unit = lead && pos + 1 >= ansi.size() ? char16_t{0xFFFF} : Decoded(ansi.data() + pos, count);
        if (unit == 0xFFFF) {
            text.push_back(u'\xFFFD');
            ++pos;
        } else {
            text.push_back(unit);
            pos += static_cast<std::size_t>(count);
        }
    }
    return utf::Encode(text);
}

std::u16string ToUtf16(std::string_view utf8) { return utf::Decode(utf8); }

std::string ToUtf8(std::u16string_view utf16) { return utf::Encode(utf16); }

std::string codepage_system::CharacterBytes(char16_t unit) { return Encoded(unit); }

}  // namespace platform
