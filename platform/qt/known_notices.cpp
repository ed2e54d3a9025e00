#include "known_notices_p.h"

#include <QString>
#include <QtGlobal>

namespace platform {

namespace {

QtMessageHandler g_next = nullptr;

// Without XDG_RUNTIME_DIR (a root shell, a bare session) Qt falls back to a private folder in /tmp by itself,
// and the instance lock has its own fallback: nothing is wrong that the user could mend.
bool IsKnownNotice(const QString& message) {
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsKnownNotice(message)) return;
    if (g_next) g_next(type, context, message);
}

}  // namespace

void DropKnownNotices() {
    if (g_next) return;
    g_next = qInstallMessageHandler(Filter);
}

}  // namespace platform
