// An error raised by the layer: a number and a description, as the program shows them.
#pragma once
#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
public:
    Error(long number, const std::string& description) : std::runtime_error(description), number_(number) {}
    long Number() const { return number_; }
    std::string Description() const { return what(); }

private:
    long number_;
};

// Runs one step of a handler whose steps each go on whatever became of the one before: any error the step
// raises is ignored, on purpose and here alone.
template <class Step>
void IgnoringErrors(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

// Error numbers the layer raises.
namespace err {
constexpr long Overflow = 6;
constexpr long FileNotFound = 53;
constexpr long FileAlreadyOpen = 55;
constexpr long DeviceIo = 57;
constexpr long BadFileMode = 54;
constexpr long BadFileNameOrNumber = 52;
constexpr long InputPastEnd = 62;
constexpr long PermissionDenied = 70;
constexpr long PathNotFound = 76;
constexpr long TypeMismatch = 13;
constexpr long InvalidProcedureCall = 5;
constexpr long PageNotAnswering = 440;
}  // namespace err

}  // namespace platform
