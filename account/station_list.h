// The fixed list of station names that the settings dialog offers for departure and arrival.
#pragma once
#include <string>
#include <vector>

namespace account {

// 1814 names in UTF-8, in the order the lists show them; nothing changes it at run time.
const std::vector<std::string>& StationList();

}  // namespace account
