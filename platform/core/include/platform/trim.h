// The program's trimming rule: leading and trailing spaces go, and only U+0020 counts as a space.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string TrimSpaces(std::string_view text);

}  // namespace platform
