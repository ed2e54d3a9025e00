/*
 * Decides what to type for a station and how to read the suggestion list, working only on the
 * strings and positions passed in. The texts come from Module11's initials, the head's wording
 * from kSite.
 */
#include "automation/station_choice.h"

#include <algorithm>

#include "automation/module11.h"
#include "automation/site_table.h"

namespace automation {

namespace {

bool AllLetters(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

std::vector<std::string> StationTexts(const std::string& name) {
    if (name.empty()) return {};
    std::vector<std::string> texts;
    const auto add = [&](const std::string& text) {
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    };
    // For a name of two or three characters the code equals the initials, so add drops the second;
    // a longer name gives both.
    add(Module11::GetStationCode(name));
    if (const std::string initials = Module11::AllInitials(name); AllLetters(initials)) add(initials);
    add(name);
    return texts;
}

ListHead ReadListHead(const std::string& head, const std::string& typed) {
    const QueryPage& page = kSite.query;
    // The whole head must match, so any difference, even a space, reads as Stale.
    if (head == std::string(page.headMatchedBefore) + typed + std::string(page.headMatchedAfter))
        return ListHead::Found;
    if (head == std::string(page.headNoMatchBefore) + typed) return ListHead::NoMatch;
    return ListHead::Stale;
}

std::optional<int> StepsToName(const std::vector<std::string>& lines, int highlighted, const std::string& name) {
    const auto line = std::find(lines.begin(), lines.end(), name);
    if (line == lines.end()) return std::nullopt;
    return static_cast<int>(line - lines.begin()) - std::max(highlighted, 0);
}

}  // namespace automation
