// Test-side access to the account file on the drive-C directory the test main set up, and readable values.
#pragma once
#include <ostream>
#include <string>

#include "account/account_values.h"

namespace account {
// How gtest shows a set of account values in a failure.
void PrintTo(const AccountValues& v, std::ostream* out);
void PrintTo(const TravelDate& d, std::ostream* out);
}  // namespace account

namespace accountprobe {

// The file "C:\user.dll" stands for.
std::string FilePath();
// Its bytes, empty when it is missing.
std::string FileBytes();
// Replaces it with bytes, as another program would.
void WriteFile(const std::string& bytes);

}  // namespace accountprobe
