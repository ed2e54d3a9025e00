#include <cstdio>

#include "app/command_line.h"
#include "app/main_procedure.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    const app::CommandLine command = app::ParseCommandLine({argv + (argc > 0 ? 1 : 0), argv + argc});
    if (command.action == app::CommandLine::Action::PrintAndExit) {
        std::fputs(command.output.c_str(), command.toStderr ? stderr : stdout);
        return command.exitCode;
    }
    if (platform::NoWindowSystem(platform::CurrentSession(), {argv + (argc > 0 ? 1 : 0), argv + argc})) {
        std::fputs(app::kNoGraphicalSession, stderr);
        return 1;
    }
    platform::Application application(argc, argv, app::kProgramName);
    return app::Main();
}
