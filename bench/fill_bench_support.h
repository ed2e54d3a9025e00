// What the fill benchmarks share beside the test support (its waits, scratch directories, program site and main
// window): a look into the page, a fresh load, and the median of the runs.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The page's answer to js in its main world, as text; nothing when it gives none within 5 s.
std::optional<std::string> Eval(platform::WebBrowser& browser, const std::string& js);

// Loads url and waits for it, then settles settleMs more; false when the load failed or did not end in 15 s.
bool Load(platform::WebBrowser& browser, const std::string& url, int settleMs);

double Median(std::vector<double> values);

}  // namespace bench
