// The process-wide application object: create one in main() before any form.
#pragma once
#include <memory>
#include <string>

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

}  // namespace platform
