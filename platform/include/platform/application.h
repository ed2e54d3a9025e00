// The process-wide application object: create one in main() before any form.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Application {
public:
    // programName names the program to the desktop: its settings, data and cache folders are under it.
    Application(int& argc, char** argv, const std::string& programName);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// What the desktop session says about itself, as the environment gives it (empty when unset).
struct SessionEnvironment {
    std::string qpaPlatform;     // QT_QPA_PLATFORM
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string sessionType;     // XDG_SESSION_TYPE
    std::string display;         // DISPLAY
};

// Pure: the window-system platform to ask Qt for when the user named none, or empty to leave Qt's choice.
// A Wayland session with XWayland gets "xcb": a Wayland client cannot place its windows, and the notice's
// slide and the size limits rely on positions. args are the program's arguments without its name.
std::string DefaultPlatform(const SessionEnvironment& session, const std::vector<std::string>& args);

// Pure: whether Qt would be started on a window system that is not there at all, where it would abort: X11,
// named or Qt's own choice, without DISPLAY, and with nothing named also no Wayland display. Any other named
// platform (offscreen, a list to try) is left to Qt.
bool NoWindowSystem(const SessionEnvironment& session, const std::vector<std::string>& args);
// This process's session, from its environment.
SessionEnvironment CurrentSession();

}  // namespace platform
