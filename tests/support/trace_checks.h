// Checks on a recorded trace (platform/testing/trace.h) that the fill tests share.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace probe {

// The trace holds a navigate, and no line after the first one begins with any of kinds: the page asked for while
// a fill ran got nothing of it.
inline void ExpectNoneAfterNavigate(const std::vector<std::string>& trace, std::initializer_list<const char*> kinds) {
    const auto at =
        std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("navigate ", 0) == 0; });
    ASSERT_NE(at, trace.end());
    for (auto line = at; line != trace.end(); ++line) {
        for (const char* kind : kinds) EXPECT_NE(line->rfind(kind, 0), 0u) << *line;
    }
}

}  // namespace probe
