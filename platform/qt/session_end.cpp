// The end of the desktop session reaches every loaded form as WM_QUERYENDSESSION: from the X session
// manager's commit request, and from SIGTERM or SIGHUP, which is how a Linux session usually ends a program.
// A signal handler may only write to a descriptor; the socket pair hands the signal to the event loop.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "session_end_p.h"

#include "platform/form.h"
#include "platform/process.h"
#include "platform/window.h"

namespace platform {

namespace {

int g_signalPipe[2] = {-1, -1};
std::vector<Form*> (*g_loadedForms)() = nullptr;

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[0], &byte, 1);
}

// Asks every loaded form, the first loaded first; true when every one lets the session end.
bool QueryEndSession() {
    for (Form* form : g_loadedForms())
        if (form->IsLoaded() && SendMessageA(form->hWnd(), WM_QUERYENDSESSION, 0, 0) == 0) return false;
    return true;
}

void SessionEnds() {
    if (QueryEndSession()) EndProgram(0);
}

}  // namespace

void WatchSessionEnd(std::vector<Form*> (*loadedForms)()) {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    g_loadedForms = loadedForms;

    if (auto* app = qobject_cast<QGuiApplication*>(qApp)) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager& manager) {
            if (!QueryEndSession()) {
                manager.cancel();
                return;
            }
            EndProgram(0);
        });
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[1], &byte, 1);
        SessionEnds();
    });
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform
