// Account files saved by an earlier build, read through the core alone as either system's build reads them:
// lines, code page 936 and the password's scrambler give the same values, and writing the lines back gives
// the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/scrambled_text.h"
#include "platform/codepage.h"
#include "platform/linefile.h"
#include "platform/trim.h"
#include "tests/support/line_file_test.h"
#include "tests/support/stored_files.h"

namespace {

using storedfiles::Printable;

struct StoredCase {
    const char* file;
    std::vector<std::string> values;  // user name, password, from, to, query mode, each as the reader trims it
};

const StoredCase kStored[] = {
    {"account-ascii.dll", {"zhang_san01", "Tr41n!Pass#2026", "北京", "上海虹桥", "1"}},
    {"account-gbk.dll", {"张三丰", "密码abc", "深圳", "龙家营（秦皇岛）", "2"}},
    {"account-padded.dll", {"li si", ";x7.", "", "", "0"}},
    {"account-printable.dll", {"x", Printable(), "乌拉特前旗", "亳州", "0"}},
};

using StoredLines = linefiletest::LineFile;

TEST_F(StoredLines, ReadToTheSavedValuesAndWrittenBackByteForByte) {
    for (const StoredCase& c : kStored) {
        SCOPED_TRACE(c.file);
        const std::string bytes = storedfiles::Bytes(c.file);
        Write("user.dll", bytes);
        platform::OpenFile("C:\\user.dll", platform::FileMode::Input, 2);
        std::vector<std::string> raw, values;
        while (!platform::Eof(2)) raw.push_back(platform::LineInput(2));
        platform::CloseFile(2);
        for (const std::string& line : raw) values.push_back(platform::TrimSpaces(platform::FromAnsi(line)));
        ASSERT_EQ(values.size(), 5u);
        values[1] = platform::TrimSpaces(account::ScrambledText(values[1]));
        EXPECT_EQ(values, c.values);

        platform::OpenFile("C:\\user.dll", platform::FileMode::Output, 1);
        for (const std::string& line : raw) platform::PrintLine(1, platform::ToAnsi(platform::FromAnsi(line)));
        platform::CloseFile(1);
        EXPECT_EQ(Read("user.dll"), bytes);
    }
}

}  // namespace
