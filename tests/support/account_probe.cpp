/*
 * Shows account values as text in test failures, and reads and replaces the account file directly,
 * at the path the program's own constant resolves to.
 */
#include "tests/support/account_probe.h"

#include <fstream>
#include <iterator>

#include "account/account_file.h"
#include "platform/linefile.h"

namespace account {
// Must stay in the namespace of its argument's type, where gtest finds it by argument-dependent
// lookup.
void PrintTo(const AccountValues& v, std::ostream* out) {
    *out << "[" << v.credentials.UserName << "|" << v.credentials.UserPassword << "|" << v.route.FromStation << "|"
         << v.route.ToStation << "|" << TravelDateLine(v.route.Date) << "|" << v.route.QueryAfterFill << "|"
         << v.queryMode.value << "]";
}
void PrintTo(const TravelDate& d, std::ostream* out) { *out << "[" << TravelDateLine(d) << "]"; }
}  // namespace account

namespace accountprobe {

std::string FilePath() { return platform::ResolveWindowsPath(account::kAccountFilePath); }

std::string FileBytes() {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates the old content, and the temporary stream is closed before the function
// returns.
void WriteFile(const std::string& bytes) { std::ofstream(FilePath(), std::ios::binary) << bytes; }

}  // namespace accountprobe
