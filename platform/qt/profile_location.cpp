/*
 * Derives profile paths from Qt's per-application data location, so they follow the application's
 * name; no folder is created here.
 */
#include "profile_location_p.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString BrowserProfilesDirectory() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("browser"));
}

QString BrowserProfileDirectory(const QString& name) { return QDir(BrowserProfilesDirectory()).filePath(name); }

}  // namespace platform
