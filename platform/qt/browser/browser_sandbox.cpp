#include "platform/browser_sandbox.h"

#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace platform {

bool BrowserRefusesUser(unsigned euid, bool disableSandboxSet, const std::string& chromiumFlags) {
    if (euid != 0 || disableSandboxSet) return false;
    for (const QByteArray& flag : QByteArray::fromStdString(chromiumFlags).simplified().split(' '))
        if (flag == "--no-sandbox") return false;
    return true;
}

bool BrowserRefusesThisUser() {
    return BrowserRefusesUser(static_cast<unsigned>(::geteuid()),
                              qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                              qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").toStdString());
}

}  // namespace platform
