// What the station fill types into a station box, and how it reads the site's suggestion list to reach the
// saved station's line. Pure functions.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace automation {

// The texts to try in a station box, in order: the station code; the initial of every character when every
// one is a letter; the name itself. A text equal to an earlier one is left out; an empty name gives none.
std::vector<std::string> StationTexts(const std::string& name);

// What the list's head says about the text typed into the box.
enum class ListHead {
    Stale,    // it still speaks of another text: the list has not followed the box yet
    Found,    // it lists the stations that the text matches
    NoMatch,  // nothing matches; the lines are still those of an earlier text
};
ListHead ReadListHead(const std::string& head, const std::string& typed);

// How far the highlight moves to reach the line that is exactly name: positive is Down, negative Up;
// nullopt when no line is. highlighted is the highlighted line's place in lines, or -1 for none.
std::optional<int> StepsToName(const std::vector<std::string>& lines, int highlighted, const std::string& name);

}  // namespace automation
