// The fixture site as the program's own site: the program's fixed settings are read once per process, so the first
// call points them at a new site before anything reads them; every later call returns the same site.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/form10.h"
#include "tests/support/fixture_site.h"

namespace programsite {

// entryPath: the site's page that stands for the entry page. extra: further variables, set as given.
fixture::Site& Site(const std::string& entryPath = "/plain.html",
                    const std::vector<std::pair<std::string, std::string>>& extra = {});

// Unloads whatever a test left, the way the exit sequence would, and lets the deferred deletions run.
void UnloadEverything();

}  // namespace programsite
