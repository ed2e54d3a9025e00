// The command line read as Qt reads its own arguments: a word after one dash or two is an option's name
// ("-platform" and "--platform" alike), and an option that takes a value takes the next argument.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct CommandLineOption {
    std::vector<std::string> names;  // without dashes; the first is the one reported
    std::string valueName;           // empty for an option without a value
};

struct ParsedCommandLine {
    bool ok = false;
    std::string error;                    // when not ok: what was refused, naming the argument (English)
    std::vector<std::string> given;       // the first name of each option given, in order, repeats kept
    std::vector<std::string> values;      // beside given: the value, empty for an option without one
    std::vector<std::string> positional;  // the arguments that are no option
};

// Pure. args are the arguments without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<CommandLineOption>& options);

}  // namespace platform
