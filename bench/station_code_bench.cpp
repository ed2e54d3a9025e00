// GetStationCode over the whole station list: nanoseconds per name, the median of several rounds.
// Prints one line "station_code names=N ns_per_name=X" for the harness to read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "account/station_list.h"
#include "automation/module11.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const std::vector<std::string>& names = account::StationList();
    if (names.empty()) return 1;

    // Touch every result so the compiler cannot drop the calls.
    std::size_t sink = 0;
    std::vector<double> perName;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < passes; ++pass)
            for (const std::string& name : names) sink += automation::Module11::GetStationCode(name).size();
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        perName.push_back(elapsed.count() / (static_cast<double>(passes) * names.size()));
    }
    std::sort(perName.begin(), perName.end());
    std::printf("station_code names=%zu ns_per_name=%.1f min=%.1f max=%.1f sink=%zu\n", names.size(),
                perName[perName.size() / 2], perName.front(), perName.back(), sink);
    return 0;
}
