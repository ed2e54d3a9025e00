/*
 * Works out which texts to type for a station and reads the suggestion list that answers them:
 * whether its head belongs to the text just typed, and how far the wanted line is from the
 * highlighted one.
 */
#include "automation/station_choice.h"

#include <algorithm>

#include "automation/module11.h"
#include "automation/site_table.h"
#include "platform/codepage.h"

namespace automation {

namespace {

// The initial of every character, uncut; the station code keeps only three of them.
std::string AllInitials(const std::string& name) {
    std::string initials;
    const std::u16string units = platform::ToUtf16(name);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A surrogate pair is one character, and no letter of the table.
        const std::size_t length = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
        // A character without an initial comes back as itself, so unless it is a Latin letter
        // AllLetters later rejects the whole string.
        initials += Module11::GetFirstLetter(platform::ToUtf8(std::u16string_view(units).substr(i, length)));
        i += length - 1;
    }
    return initials;
}

bool AllLetters(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

}  // namespace

std::vector<std::string> StationTexts(const std::string& name) {
    if (name.empty()) return {};
    std::vector<std::string> texts;
    // Keeps the order of trying and drops repeats: for a name of up to three characters the code
    // and the full initials are the same.
    const auto add = [&](const std::string& text) {
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    };
    add(Module11::GetStationCode(name));
    if (const std::string initials = AllInitials(name); AllLetters(initials)) add(initials);
    add(name);
    return texts;
}

ListHead ReadListHead(const std::string& head, const std::string& typed) {
    const QueryPage& page = kSite.query;
    if (head == std::string(page.headMatchedBefore) + typed + std::string(page.headMatchedAfter)) return ListHead::Found;
    if (head == std::string(page.headNoMatchBefore) + typed) return ListHead::NoMatch;
    // Also the answer while the head still names an earlier text.
    return ListHead::Stale;
}

std::optional<int> StepsToName(const std::vector<std::string>& lines, int highlighted, const std::string& name) {
    const auto line = std::find(lines.begin(), lines.end(), name);
    if (line == lines.end()) return std::nullopt;
    return static_cast<int>(line - lines.begin()) - std::max(highlighted, 0);
}

}  // namespace automation
