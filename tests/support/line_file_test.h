// The fixture of the line-file tests on either system: a drive-C directory of the test's own, not yet
// created, and the file's bytes read and written past the layer.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/scratch.h"

namespace linefiletest {

namespace fs = std::filesystem;

// The number of the platform::Error that call raises, 0 for none.
inline long ErrorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Error& error) {
        EXPECT_FALSE(error.Description().empty());
        return error.Number();
    }
    return 0;
}

class LineFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(scratch::DriveC()) / testing::UnitTest::GetInstance()->current_test_info()->name();
        env_.emplace("ZANTORO_DRIVE_C", dir_.string().c_str());
    }
    void TearDown() override {
        for (int channel : {1, 2, 3}) platform::AbandonFile(channel);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void Write(const std::string& name, const std::string& bytes) const {
        fs::create_directories(dir_);
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
    std::optional<scratch::EnvVar> env_;
};

}  // namespace linefiletest
