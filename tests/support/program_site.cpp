#include "tests/support/program_site.h"

#include <cstdlib>

#include "tests/support/browser_probe.h"

#include "platform/forms.h"

namespace programsite {

fixture::Site& Site(const std::string& entryPath, const std::vector<std::pair<std::string, std::string>>& extra) {
    static fixture::Site* site = [&] {
        auto* s = new fixture::Site;
        setenv("ZANTORO_ENTRY_URL", s->Http(entryPath).c_str(), 1);
        setenv("ZANTORO_FLAG_URL", s->Http("/flag").c_str(), 1);
        setenv("ZANTORO_NOTICE_URL", s->Http("/notice.html").c_str(), 1);
        // The site's host over https on the fixture's own port, besides the entry page's http origin.
        const std::string https = s->Https("");
        setenv("ZANTORO_SITE_HOSTS", ("127.0.0.1:" + https.substr(https.rfind(':') + 1)).c_str(), 1);
        for (const auto& [name, value] : extra) setenv(name.c_str(), value.c_str(), 1);
        return s;
    }();
    return *site;
}

void UnloadEverything() {
    for (app::Form10* f : app::Form10::Instances()) f->ExitRequested = true;
    for (platform::Form* form : platform::Forms()) platform::Unload(*form);
    probe::ProcessEventsFor(50);
}

}  // namespace programsite
