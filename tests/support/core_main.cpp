// The main of the pure-logic tests, which link a core target and no Qt: a throw-away drive-C directory, no
// application object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch.h"

int main(int argc, char** argv) {
    const std::string root = scratch::NewTemporaryDirectory();
    if (root.empty()) return 2;
    const std::string driveC = (std::filesystem::path(root) / "drive_c").string();
    std::filesystem::create_directories(driveC);
    scratch::SetEnv("ZANTORO_DRIVE_C", driveC.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
