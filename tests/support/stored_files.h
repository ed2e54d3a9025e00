// The account files that earlier builds saved (tests/fixtures/accounts), as the tests of either system read them.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace storedfiles {

// The file's bytes, exactly.
inline std::string Bytes(const char* name) {
    std::ifstream in(std::string(ZANTORO_FIXTURE_DIR "/accounts/") + name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every printable ASCII character from "!" to "~", with a space inside after "P": the printable fixture's password.
inline std::string Printable() {
    std::string text;
    for (char c = '!'; c <= '~'; ++c) {
        text += c;
        if (c == 'P') text += ' ';
    }
    return text;
}

}  // namespace storedfiles
