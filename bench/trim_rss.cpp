// The main process's resident size just before and just after the working-set trim that the main window makes
// at every completed navigation: the program's own start-up and main window, with its NavigateComplete2 handler
// wrapped so that the resident size is read on both sides of it. After the entry page has loaded and settled,
// "登陆页面" is pressed once for a second, steady-state navigation; then the program ends.
// Prints one line per navigation: "trim page=<n> url=<url> rss_before_kib=<k> rss_after_kib=<k> heap_free_kib=<k>",
// the last the free heap that the trim found.
#include <cstdio>
#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "app/main_procedure.h"
#include "platform/application.h"
#include "platform/browser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/timer.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

constexpr int kSettleMs = 5000;

}  // namespace

int main(int argc, char** argv) {
    platform::Application application(argc, argv, app::kProgramName);
    platform::SetAppTitle("Zantoro");
    platform::SetPromptSite(app::Settings().Site());
    platform::UsePersistentBrowserProfile("zantoro");
    app::Form10& form = platform::Load<app::Form10>();

    // After the entry page's first load: press "登陆页面"; after its second: end.
    platform::Timer next(form, kSettleMs, false);
    int entryLoads = 0;
    next.OnTimer = [&] {
        next.SetEnabled(false);
        if (entryLoads == 1)
            form.Command2_Click();
        else
            platform::EndProgram(0);
    };

    int page = 0;
    const auto handler = form.WebBrowser1.NavigateComplete2;
    form.WebBrowser1.NavigateComplete2 = [&](platform::WebBrowser& browser, const std::string& url) {
        const long before = ResidentKiB();
        const long heapFree = static_cast<long>(::mallinfo2().fordblks / 1024);
        if (handler) handler(browser, url);
        const long after = ResidentKiB();
        std::printf("trim page=%d url=%s rss_before_kib=%ld rss_after_kib=%ld heap_free_kib=%ld\n", ++page, url.c_str(),
                    before, after, heapFree);
        std::fflush(stdout);
        if (url == app::Settings().entryUrl) {
            ++entryLoads;
            next.SetEnabled(true);
        }
    };

    form.Show();
    return platform::RunMessageLoop();
}
