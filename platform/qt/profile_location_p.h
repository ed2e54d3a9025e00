// Where the browser keeps its persistent profiles: under the user's data directory, one folder per name.
#pragma once
#include <QString>

namespace platform {

// The folder that holds every persistent profile of the program.
QString BrowserProfilesDirectory();
// The folder of the profile named name.
QString BrowserProfileDirectory(const QString& name);

}  // namespace platform
