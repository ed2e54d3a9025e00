// Where the time before the main window's first frame goes: the program's own start-up, step by step, with a
// clock read between the steps. The window and the page browser are the program's own; the steps are those of
// Main, split where the program's code allows it. Once the load steps' blank page has loaded, the program ends.
// Prints one line: "startup pre_main_ms=.. qt_ms=.. icon_ms=.. window_ms=.. show_ms=.. first_paint_ms=..
// engine_ms=.. blank_loaded_ms=.. compositor=..", each time from the start of the process: main() entered (the
// libraries loaded), Qt started (with the font substitutes, and on the OpenGL path its OpenGL context), the icon
// decoded, the main window built and loaded, shown (mapped), first painted, the page browser's page made (the
// engine started), and the load steps' blank page loaded; then the compositor path it took.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "app/main_procedure.h"
#include "platform/application.h"
#include "platform/browser.h"
#include "platform/compositor.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "resources/program_icon.h"

namespace {

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The process's start on the same clock (CLOCK_MONOTONIC counts from boot, as /proc's start time does), in
// clock ticks: coarse, 10 ms on most kernels.
double ProcessStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t at = text.rfind(')');
    for (int field = 2; field < 22 && at != std::string::npos; ++field) at = text.find(' ', at + 1);
    if (at == std::string::npos) return 0;
    const double ticks = std::stod(text.substr(at + 1));
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class PaintWatch : public QObject {
public:
    double firstPaint = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaint == 0) firstPaint = MonotonicMs();
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double enteredMain = MonotonicMs();
    const double start = ProcessStartMs();
    platform::Application application(argc, argv, app::kProgramName);
    const double qt = MonotonicMs();
    platform::SetAppTitle("Zantoro");
    platform::SetPromptSite(app::Settings().Site());
    platform::UsePersistentBrowserProfile("zantoro");
    (void)ProgramIcon();
    const double icon = MonotonicMs();
    app::Form10& form = platform::Load<app::Form10>();
    form.Timer4.SetEnabled(false);  // the start-up sequence's own steps are not measured here
    const double window = MonotonicMs();
    PaintWatch watch;
    platform::seams::WidgetOf(form.hWnd())->installEventFilter(&watch);
    form.Show();
    const double shown = MonotonicMs();

    double engine = 0;
    platform::Timer poll(form, 1, true);
    poll.OnTimer = [&] {
        if (engine == 0 && form.WebBrowser1.HasPage()) engine = MonotonicMs();
    };
    const auto completed = form.WebBrowser1.NavigateComplete2;
    form.WebBrowser1.NavigateComplete2 = [&](platform::WebBrowser& browser, const std::string& url) {
        if (completed) completed(browser, url);
        if (url != "about:blank") return;
        const double loaded = MonotonicMs();
        // The page's creation ran from the same event as the first frame's work: the poll may not have seen it.
        if (engine == 0) engine = loaded;
        std::printf(
            "startup pre_main_ms=%.0f qt_ms=%.1f icon_ms=%.1f window_ms=%.1f show_ms=%.1f first_paint_ms=%.1f "
            "engine_ms=%.1f blank_loaded_ms=%.1f compositor=%s\n",
            enteredMain - start, qt - start, icon - start, window - start, shown - start, watch.firstPaint - start,
            engine - start, loaded - start,
            platform::ActiveCompositor() == platform::Compositor::Software ? "software" : "opengl");
        std::fflush(stdout);
        platform::EndProgram(0);
    };
    return platform::RunMessageLoop();
}
