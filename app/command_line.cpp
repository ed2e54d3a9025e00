#include "app/command_line.h"

namespace app {

namespace {

std::string HelpText() {
    return UsageLine() +
           "\n"
           "Zantoro types your saved account and route into the national railway's ticketing site.\n"
           "\n"
           "  -h, --help        print this help and exit\n"
           "  --version         print the name and version and exit\n"
           "  -platform NAME    use Qt's window-system platform NAME (xcb, wayland, offscreen)\n"
           "  -session ID       given by a session manager that restores the desktop; passed on to Qt\n"
           "\n"
           "Environment:\n"
           "  ZANTORO_ENTRY_URL   the ticketing site's entry page\n"
           "  ZANTORO_SITE_HOSTS  comma-separated hosts that belong to the site (a host covers its subdomains)\n"
           "  ZANTORO_FLAG_URL    the maker's flag page\n"
           "  ZANTORO_NOTICE_URL  the maker's notice page\n"
           "  ZANTORO_UPDATE_URL  the page that the tray menu's update item opens\n"
           "  ZANTORO_DRIVE_C     the directory that stands for drive C: (default ~/.local/share/zantoro/drive_c)\n"
           "  QT_QPA_PLATFORM     Qt's platform; unset in a Wayland session, Zantoro runs through XWayland (xcb)\n";
}

CommandLine Print(std::string text, bool toStderr, int exitCode) {
    return {CommandLine::Action::PrintAndExit, std::move(text), toStderr, exitCode};
}

}  // namespace

std::string UsageLine() { return "usage: zantoro [--help | --version] [-platform NAME] [-session ID]\n"; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    std::vector<std::string> own;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Qt's own that a user or the desktop passes: the platform, and the session id with which a session
        // manager restores the program. Qt's other options are not taken.
        if (args[i] == "-platform" || args[i] == "--platform" || args[i] == "-session" || args[i] == "--session") {
            if (i + 1 == args.size() || args[i + 1].empty()) return Print(UsageLine(), true, 2);
            ++i;  // the name goes to Qt with the rest of the command line
            continue;
        }
        own.push_back(args[i]);
    }
    if (own.empty()) return {};
    if (own.size() == 1 && (own[0] == "--help" || own[0] == "-h")) return Print(HelpText(), false, 0);
    if (own.size() == 1 && own[0] == "--version") return Print("Zantoro " ZANTORO_VERSION "\n", false, 0);
    return Print(UsageLine(), true, 2);
}

}  // namespace app
