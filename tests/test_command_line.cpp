// How the program starts, decided before any window: its arguments, and the window-system platform it asks
// for in a Wayland session.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/command_line.h"
#include "platform/application.h"
#include "platform/browser_sandbox.h"

namespace {

using app::CommandLine;
using app::ParseCommandLine;

TEST(CommandLine, DecidesWhatToDoFromTheArguments) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Action action;
        int exitCode;
        std::string refusal;  // the line before the use line when refused
    };
    const CommandLine::Action run = CommandLine::Action::Run, print = CommandLine::Action::PrintAndExit;
    const Case cases[] = {
        {{}, run, 0, ""},
        {{"-platform", "xcb"}, run, 0, ""},  // Qt's, passed on
        {{"--platform", "wayland"}, run, 0, ""},
        {{"-session", "10d2c3-1"}, run, 0, ""},  // a session manager restoring the desktop
        {{"-platform", "xcb", "-session", "10d2c3-1"}, run, 0, ""},
        {{"--version"}, print, 0, ""},
        {{"-version"}, print, 0, ""},  // one dash or two, as Qt's own -platform
        {{"--help"}, print, 0, ""},
        {{"-h"}, print, 0, ""},
        {{"-platform", "xcb", "--version"}, print, 0, ""},
        {{"-session"}, print, 2, "Missing value after '-session'."},
        {{"-platform"}, print, 2, "Missing value after '-platform'."},
        {{"-platform", ""}, print, 2, "Missing value after '-platform'."},
        {{"--bogus"}, print, 2, "Unknown option 'bogus'."},
        {{"-style", "fusion"}, print, 2, "Unknown option 'style'."},  // Qt's other options are not taken
        {{"https://kyfw.12306.cn/"}, print, 2, "Unexpected argument 'https://kyfw.12306.cn/'."},
        {{""}, print, 2, "Unexpected argument ''."},
        {{"--version", "--help"}, print, 2, "Unexpected argument '--help' after '--version'."},
        {{"--version", "--version"}, print, 2, "Unexpected argument '--version' after '--version'."},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        const CommandLine got = ParseCommandLine(c.args);
        EXPECT_EQ(got.action, c.action) << shown;
        EXPECT_EQ(got.exitCode, c.exitCode) << shown;
        if (c.action == print) {
            EXPECT_EQ(got.toStderr, c.exitCode != 0) << shown;
        }
        if (c.exitCode == 2) {
            EXPECT_EQ(got.output, "zantoro: " + c.refusal + "\n" + app::UsageLine()) << shown;
        }
    }
    EXPECT_EQ(ParseCommandLine({"--version"}).output, "Zantoro " ZANTORO_VERSION "\n");
}

// Every variable that the README's section on the environment names, and no other, is in the help.
TEST(CommandLine, HelpGivesTheUseLineAndTheReadmesEnvironment) {
    std::ifstream readme(ZANTORO_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme) << "README.md";
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const std::size_t section = all.find("## Settings the environment");
    ASSERT_NE(section, std::string::npos);
    const std::size_t end = all.find("\n## ", section + 1);
    const std::string readmeSection = all.substr(section, end == std::string::npos ? std::string::npos : end - section);

    const std::regex variable("\\b(ZANTORO_[A-Z_]+|QT_QPA_PLATFORM)\\b");
    auto names = [&](const std::string& s) {
        std::set<std::string> found;
        for (std::sregex_iterator it(s.begin(), s.end(), variable), stop; it != stop; ++it) found.insert((*it)[1]);
        return found;
    };
    const std::set<std::string> documented = names(readmeSection);
    ASSERT_GE(documented.size(), 6u);

    const CommandLine help = ParseCommandLine({"--help"});
    EXPECT_EQ(help.output.rfind(app::UsageLine(), 0), 0u) << "starts with the use line";
    EXPECT_EQ(names(help.output), documented);
}

TEST(SessionPlatform, WaylandGoesThroughXWaylandUnlessTheUserChose) {
    struct Case {
        platform::SessionEnvironment session;
        std::vector<std::string> args;
        std::string want;
    };
    const Case cases[] = {
        {{"", "wayland-0", "wayland", ":0"}, {}, "xcb"},
        {{"", "wayland-0", "", ":0"}, {}, "xcb"},  // WAYLAND_DISPLAY alone says Wayland
        {{"", "", "wayland", ":0"}, {}, "xcb"},    // so does the session type alone
        {{"", "", "x11", ":0"}, {}, ""},           // X11: Qt's own choice is xcb already
        {{"", "", "", ""}, {}, ""},                // nothing known
        {{"", "", "tty", ""}, {}, ""},
        {{"wayland", "wayland-0", "wayland", ":0"}, {}, ""},  // QT_QPA_PLATFORM is the user's choice
        {{"offscreen", "", "", ""}, {}, ""},
        {{"", "wayland-0", "wayland", ":0"}, {"-platform", "wayland"}, ""},  // so is -platform
        {{"", "wayland-0", "wayland", ":0"}, {"--platform", "wayland"}, ""},
        {{"", "wayland-0", "wayland", ""}, {}, ""},  // no XWayland to go through
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DefaultPlatform(c.session, c.args), c.want)
            << "QT_QPA_PLATFORM=" << c.session.qpaPlatform << " WAYLAND_DISPLAY=" << c.session.waylandDisplay
            << " XDG_SESSION_TYPE=" << c.session.sessionType << " DISPLAY=" << c.session.display
            << " args=" << c.args.size();
    }
}

TEST(SessionPlatform, NoWindowSystemOnlyWhereQtWouldFindNoneAtAll) {
    struct Case {
        platform::SessionEnvironment session;
        std::vector<std::string> args;
        bool none;
    };
    const Case cases[] = {
        {{"", "", "", ""}, {}, true},  // a console, ssh without X forwarding
        {{"", "", "tty", ""}, {}, true},
        {{"", "", "", ":0"}, {}, false},
        {{"", "wayland-0", "wayland", ""}, {}, false},    // Wayland alone: Qt's own choice
        {{"xcb", "wayland-0", "wayland", ""}, {}, true},  // X11 named, none there
        {{"xcb:no-grab", "", "", ""}, {}, true},
        {{"", "", "", ""}, {"-platform", "xcb"}, true},
        {{"", "", "", ""}, {"-platform", "offscreen"}, false},  // any other platform is Qt's to judge
        {{"offscreen", "", "", ""}, {}, false},
        {{"wayland;xcb", "", "", ""}, {}, false},
        {{"offscreen", "", "", ""}, {"-platform", "xcb"}, true},  // the argument wins over the variable
        {{"", "", "", ""}, {"-platform"}, true},                  // no name given: nothing named
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::NoWindowSystem(c.session, c.args), c.none)
            << "QT_QPA_PLATFORM=" << c.session.qpaPlatform << " WAYLAND_DISPLAY=" << c.session.waylandDisplay
            << " DISPLAY=" << c.session.display << " args=" << c.args.size();
    }
}

// Chromium makes no sandbox for root: the program refuses root unless the sandbox was turned off on purpose.
TEST(BrowserSandbox, RootIsRefusedUnlessTheSandboxIsTurnedOff) {
    struct Case {
        unsigned euid;
        bool disableSandboxSet;
        std::string chromiumFlags;
        bool refused;
    };
    const Case cases[] = {
        {1000, false, "", false},
        {1000, true, "", false},
        {0, false, "", true},
        {0, true, "", false},  // QTWEBENGINE_DISABLE_SANDBOX, set to anything
        {0, false, "--no-sandbox", false},
        {0, false, "--lang=zh-CN  --no-sandbox ", false},
        {0, false, "--no-sandboxing", true},  // a flag is a whole word
        {0, false, "--disable-gpu", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::BrowserRefusesUser(c.euid, c.disableSandboxSet, c.chromiumFlags), c.refused)
            << "euid " << c.euid << " set " << c.disableSandboxSet << " flags '" << c.chromiumFlags << "'";
    }
}

}  // namespace
