// The station fill on the test fixture's query page with the whole station data (1,814 stations) in its list:
// the time from the press of "填写查询(&C)" (Command32_Click on the main window, QueryMode 1) until both hidden
// station boxes hold the saved stations' codes, for pairs that take the fill's different ways: Downs on the
// first page and a code that matches nothing (北京 → 上海虹桥), a later page and the name alone (松原 → 株洲西。),
// every initial and the name alone (乌拉特前旗 → 龙家营（秦皇岛）); each on the list as the site marks it up, and on
// the same list with its ids and classes renamed, where the fill walks it by the widget's behaviour alone, a Down and a
// look at the box per line. Each run loads the page afresh.
// Then the whole 填写查询 on the site's markup with a saved date (+1) and 查询 to press: the time from the press
// until the page recorded the click on 查询 (北京 → 上海虹桥, tomorrow).
// Usage: station_fill_bench [runs]   (at least 5, default 7)
// Prints one line: "station_fill runs=N stations=S pairs=3 median_ms=X max_ms=Y <pair>_ms=... handler_ms=H
//  renamed_ms=R renamed_max=M <pair>_renamed_ms=... query_ms=Q query_max=QM"
// (medians in milliseconds over every pair's runs; handler_ms is how long Command32_Click itself took on the
// site's markup; the renamed_ figures are the same press-to-confirmed times on the renamed list).
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "app/form10.h"
#include "app/main_procedure.h"
#include "fill_bench_support.h"
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing/browser.h"
#include "tests/support/fixture_site.h"
#include "tests/support/main_window.h"
#include "tests/support/program_site.h"
#include "tests/support/scratch_dirs.h"
#include "tests/support/wait_until.h"

namespace {

using bench::Clock;
using bench::Eval;
using bench::Ms;
using probe::WaitUntil;

// A click that follows a load too closely can be lost.
bool Load(platform::WebBrowser& browser, const std::string& url) { return bench::Load(browser, url, 500); }

std::string CodeOf(platform::WebBrowser& browser, const std::string& name) {
    return Eval(browser, "(station_names.split('@').find(function (r) { return r.split('|')[1] === '" + name +
                             "'; }) || '').split('|')[2] || ''")
        .value_or("");
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "station_fill_bench: %s\n", what.c_str());
    return 1;
}

struct Pair {
    const char* label;
    const char* from;
    const char* to;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;

    QTemporaryDir scratch;
    scratch::UseScratchDirectories(scratch);

    platform::Application application(argc, argv, app::kProgramName);
    fixture::Site& site = programsite::Site("/blank.html");

    account::Values().queryMode = {1};  // the route alone: no date, no press, until the last measure
    std::vector<std::string> boxes;
    // No start-up sequence: the bench loads its own pages.
    probe::MainWindowUnderTest under([&](const platform::MessageBoxCall& call) { boxes.push_back(call.prompt); });
    app::Form10& window = under.Main();
    if (!window.PageWindow) return Fail("no page window");
    window.SetWindowState(platform::WindowState::Maximized);  // the page as wide as on the user's screen
    platform::WebBrowser& browser = window.WebBrowser1;
    const std::string query = site.Http("/otn/leftTicket/init.html");

    const Pair pairs[] = {{"first_page", "北京", "上海虹桥"},
                          {"later_page", "松原", "株洲西。"},
                          {"initials", "乌拉特前旗", "龙家营（秦皇岛）"}};
    struct Measured {
        std::vector<double> all, handler;
        std::vector<std::vector<double>> perPair = std::vector<std::vector<double>>(3);
    };
    Measured known, renamed;
    int stations = 0;
    for (int run = 0; run < runs; ++run) {
        for (Measured* m : {&known, &renamed}) {
            const std::string url = query + (m == &renamed ? "?renamed" : "");
            for (std::size_t p = 0; p < std::size(pairs); ++p) {
                if (!Load(browser, url)) return Fail("query page did not load");
                if (!stations)
                    stations =
                        std::atoi(Eval(browser, "String(station_names.split('@').length - 1)").value_or("0").c_str());
                const std::string want = CodeOf(browser, pairs[p].from) + "|" + CodeOf(browser, pairs[p].to);
                account::Values().route.FromStation = pairs[p].from;
                account::Values().route.ToStation = pairs[p].to;
                window.Command32.SetFocus();
                const auto pressed = Clock::now();
                window.Command32_Click();
                const auto returned = Clock::now();
                const char* js =
                    "document.getElementById('fromStation').value + '|' + document.getElementById('toStation').value";
                std::optional<Clock::time_point> confirmed;
                const auto end = Clock::now() + std::chrono::seconds(10);
                while (!confirmed && Clock::now() < end)
                    if (Eval(browser, js) == want) confirmed = Clock::now();
                if (!boxes.empty()) return Fail(boxes.front());
                if (!confirmed)
                    return Fail(std::string("the stations were not confirmed: ") + pairs[p].from + " → " + pairs[p].to);
                m->all.push_back(Ms(*confirmed - pressed));
                m->perPair[p].push_back(Ms(*confirmed - pressed));
                m->handler.push_back(Ms(returned - pressed));
            }
        }
    }

    // Press to 查询 clicked: the stations, the date typed and read back, the click.
    account::Values().route = {"北京", "上海虹桥", {account::TravelDate::Kind::DaysAhead, 1, {}}, true};
    std::vector<double> toQuery;
    for (int run = 0; run < runs; ++run) {
        if (!Load(browser, query)) return Fail("query page did not load");
        const std::string want = Eval(browser, "'BJP|AOH|' + daysFromToday(1)").value_or("?");
        window.Command32.SetFocus();
        const auto pressed = Clock::now();
        window.Command32_Click();
        const char* js = "queryClicks.map(function (q) { return q.from + '|' + q.to + '|' + q.date; }).join(',')";
        std::optional<Clock::time_point> clicked;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!clicked && Clock::now() < end)
            if (Eval(browser, js) == want) clicked = Clock::now();
        if (!boxes.empty()) return Fail(boxes.front());
        if (!clicked) return Fail("查询 was not clicked with " + want);
        toQuery.push_back(Ms(*clicked - pressed));
    }

    std::printf("station_fill runs=%d stations=%d pairs=%zu median_ms=%.1f max_ms=%.1f", runs, stations,
                std::size(pairs), bench::Median(known.all), *std::max_element(known.all.begin(), known.all.end()));
    for (std::size_t p = 0; p < std::size(pairs); ++p)
        std::printf(" %s_ms=%.1f", pairs[p].label, bench::Median(known.perPair[p]));
    std::printf(" handler_ms=%.1f renamed_ms=%.1f renamed_max=%.1f", bench::Median(known.handler),
                bench::Median(renamed.all), *std::max_element(renamed.all.begin(), renamed.all.end()));
    for (std::size_t p = 0; p < std::size(pairs); ++p)
        std::printf(" %s_renamed_ms=%.1f", pairs[p].label, bench::Median(renamed.perPair[p]));
    std::printf(" query_ms=%.1f query_max=%.1f\n", bench::Median(toQuery),
                *std::max_element(toQuery.begin(), toQuery.end()));
    std::fflush(stdout);
    window.ExitRequested = true;
    for (platform::Form* form : platform::Forms()) platform::Unload(*form);
    probe::ProcessEventsFor(200);
    return 0;
}
