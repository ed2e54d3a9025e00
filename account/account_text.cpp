#include "account/account_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/codepage.h"

namespace account {

std::string NumberLine(std::int16_t value) {
    // Appended in steps: GCC 12 warns of a false overlap (-Wrestrict) in the one-expression form.
    std::string line = value < 0 ? "" : " ";
    line += std::to_string(value);
    line += ' ';
    return line;
}

namespace {

// Only the decimal form: from_chars would also take "inf", "nan" and hex digits after a prefix.
bool IsDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

}  // namespace

std::optional<std::int16_t> ConvertMode(std::string_view text) {
    if (!IsDecimalNumber(text)) return std::nullopt;
    // from_chars takes no '+' and is independent of the C locale the GUI may have set.
    if (text.front() == '+') text.remove_prefix(1);
    double number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(number);  // the default rounding mode: to nearest, ties to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::string> FirstUnwritable(std::string_view text) {
    const std::u16string units = platform::ToUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A character beyond the first plane is two units, and code page 936 writes none of them.
        const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] < 0xDC00 && units[i + 1] >= 0xDC00 &&
                          units[i + 1] <= 0xDFFF;
        const std::string character = platform::ToUtf8(units.substr(i, pair ? 2 : 1));
        if (character != "?" && platform::ToAnsi(character) == "?") return character;
        if (pair) ++i;
    }
    return std::nullopt;
}

}  // namespace account
