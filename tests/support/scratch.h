// Where a test may write: the drive-C directory the test main set up.
#pragma once
#include <cstdlib>
#include <string>

namespace scratch {
inline std::string DriveC() { return std::getenv("ZANTORO_DRIVE_C"); }
}  // namespace scratch
