/*
 * Turns the arguments into one decision: run, or print a text and exit with a code. The platform
 * parser splits them against the four options named here; parse errors are checked first, then
 * stray words, then the options in the order given, and the first failure refuses with code 2 on
 * stderr. Help and version are acted on only after the whole line has passed. A line with neither
 * yields a default CommandLine, which means Run.
 */
#include "app/command_line.h"

#include "platform/command_line.h"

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

// Nothing is written here: the text travels in the result with its stream and exit code, which
// keeps the parsing free of output.
CommandLine Print(std::string text, bool toStderr, int exitCode) {
    return {CommandLine::Action::PrintAndExit, std::move(text), toStderr, exitCode};
}

}  // namespace

// Ends with its own newline, so the extra "\n" that HelpText adds after it produces a blank line.
std::string UsageLine() { return "usage: zantoro [--help | --version] [-platform NAME] [-session ID]\n"; }

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    // Qt's own that a user or the desktop passes, left in the arguments for Qt: the platform, and the session
    // id with which a session manager restores the program. Qt's other options are not taken.
    const platform::ParsedCommandLine parsed = platform::ParseCommandLine(
        args, {{{"h", "help"}, ""}, {{"version"}, ""}, {{"platform"}, "NAME"}, {{"session"}, "ID"}});
    auto refuse = [](const std::string& why) { return Print("zantoro: " + why + "\n" + UsageLine(), true, 2); };
    if (!parsed.ok) return refuse(parsed.error);
    if (!parsed.positional.empty()) return refuse("Unexpected argument '" + parsed.positional.front() + "'.");
    std::string alone;  // --help or --version, which take no other option of their own
    // given and values run in parallel: values[i] belongs to the option given[i]. Help is looked
    // for only as "h", the first name of its group, so the loop counts on the parser reporting
    // --help under that name.
    for (std::size_t i = 0; i < parsed.given.size(); ++i) {
        const std::string& name = parsed.given[i];
        if ((name == "platform" || name == "session") && parsed.values[i].empty())
            return refuse("Missing value after '-" + name + "'.");
        if (name != "h" && name != "version") continue;
        const std::string shown = name == "h" ? "--help" : "--version";
        // With --help --version, alone already holds "--help", so "--version" is refused; a
        // repeated --help is refused too. A -platform or -session option with a value may stand
        // beside either.
        if (!alone.empty()) return refuse("Unexpected argument '" + shown + "' after '" + alone + "'.");
        alone = shown;
    }
    if (alone == "--help") return Print(HelpText(), false, 0);
    if (alone == "--version") return Print("Zantoro " ZANTORO_VERSION "\n", false, 0);
    return {};
}

}  // namespace app
