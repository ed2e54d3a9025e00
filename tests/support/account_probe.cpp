/*
 * Reads and replaces the account file as raw bytes for tests, bypassing the program's own account
 * code.
 */
#include "tests/support/account_probe.h"

#include <fstream>
#include <iterator>

#include "account/account_file.h"
#include "platform/linefile.h"

namespace account {
// Must stay in the namespace of AccountValues, where gtest finds it by argument-dependent lookup.
void PrintTo(const AccountValues& v, std::ostream* out) {
    *out << "[" << v.UserName << "|" << v.UserPassword << "|" << v.FromStation << "|" << v.ToStation << "|"
         << v.QueryMode << "]";
}
}  // namespace account

namespace accountprobe {

std::string FilePath() { return platform::ResolveWindowsPath(account::kAccountFilePath); }

std::string FileBytes() {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates the file, and the temporary stream closes it before returning.
void WriteFile(const std::string& bytes) { std::ofstream(FilePath(), std::ios::binary) << bytes; }

}  // namespace accountprobe
