#include "automation/module11.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace automation::Module11 {

namespace {

struct InitialRow {
    char letter;
    std::int16_t first;  // signed code-page-936 codes, both ends included
    std::int16_t last;
};

// Consecutive ranges over GB2312 level 1 (B0 A1..D7 F9), which is ordered by pinyin; no rows for I, U, V.
constexpr InitialRow kInitials[] = {
    {'A', -20319, -20284}, {'B', -20283, -19776}, {'C', -19775, -19219}, {'D', -19218, -18711}, {'E', -18710, -18527},
    {'F', -18526, -18240}, {'G', -18239, -17923}, {'H', -17922, -17418}, {'J', -17417, -16475}, {'K', -16474, -16213},
    {'L', -16212, -15641}, {'M', -15640, -15166}, {'N', -15165, -14923}, {'O', -14922, -14915}, {'P', -14914, -14631},
    {'Q', -14630, -14150}, {'R', -14149, -14091}, {'S', -14090, -13319}, {'T', -13318, -12839}, {'W', -12838, -12557},
    {'X', -12556, -11848}, {'Y', -11847, -11056}, {'Z', -11055, -10247},
};

// The row's letter for one UTF-16 unit, or 0 when no row holds its code.
char InitialOf(char16_t unit) {
    const std::int16_t code = platform::AnsiCode(unit);
    for (const InitialRow& row : kInitials) {
        if (code >= row.first && code <= row.last) return row.letter;
    }
    return 0;
}

bool IsLead(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Each character's initial, or the character itself; walked by characters, so that a cut keeps a surrogate pair
// whole (a lead unit without its trail counts as a character of its own).
std::vector<std::u16string> Initials(const std::string& name) {
    const std::u16string units = platform::ToUtf16(name);
    std::vector<std::u16string> initials;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsLead(units[i]) && i + 1 < units.size() && IsTrail(units[i + 1])) {
            initials.push_back(units.substr(i++, 2));
            continue;
        }
        const char letter = InitialOf(units[i]);
        initials.emplace_back(1, letter ? static_cast<char16_t>(letter) : units[i]);
    }
    return initials;
}

std::u16string Join(const std::vector<std::u16string>& characters) {
    std::u16string joined;
    for (const std::u16string& character : characters) joined += character;
    return joined;
}

}  // namespace

std::string GetFirstLetter(const std::string& text) {
    const std::u16string units = platform::ToUtf16(text);
    if (units.empty()) return text;
    const char letter = InitialOf(units.front());
    return letter ? std::string(1, letter) : text;
}

std::string AllInitials(const std::string& name) { return platform::ToUtf8(Join(Initials(name))); }

std::string GetStationCode(const std::string& name) {
    std::vector<std::u16string> code = Initials(name);
    if (code.size() > 3) code = {code[0], code[1], code.back()};
    return platform::ToUtf8(Join(code));
}

}  // namespace automation::Module11
