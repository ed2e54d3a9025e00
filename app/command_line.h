// The program's command line, decided before any window exists: run, print the version or the help, or refuse.
#pragma once
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Action { Run, PrintAndExit };
    Action action = Action::Run;
    std::string output;  // what to print before exiting
    bool toStderr = false;
    int exitCode = 0;
};

// Pure. args are the arguments without the program's name. Besides --version and --help (-h) alone, the
// arguments taken are Qt's "-platform NAME" and "-session ID", left for Qt; anything else is refused, code 2,
// with a line that names it and the use line.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageLine();

// What a start without any window system prints, before Qt would abort on it (exit code 1).
constexpr const char* kNoGraphicalSession =
    "zantoro: Zantoro needs a graphical session (X11, or Wayland with XWayland), and DISPLAY is not set.\n";

}  // namespace app
