// The main of the pure-logic tests, which link the layer's core alone: a throw-away drive-C directory, no
// application object.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string root = (std::filesystem::temp_directory_path() / "zantoro-core-XXXXXX").string();
    if (!mkdtemp(root.data())) return 2;
    const std::string driveC = root + "/drive_c";
    std::filesystem::create_directories(driveC);
    setenv("ZANTORO_DRIVE_C", driveC.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}
