#include "automation/query_fill.h"

#include <optional>

#include "account/local_today.h"
#include "automation/date_fill.h"
#include "automation/module11.h"
#include "automation/page_click.h"
#include "automation/station_fill.h"
#include "platform/error.h"
#include "platform/process.h"
#include "platform/send_keys.h"

namespace automation {

void StationCodesAfterTabs(PageDriver& page, const account::Route& route) {
    page.Click(kPageClickX, kPageClickY);
    page.SendToFocus("{Tab}");
    page.SendToFocus("{Tab}");
    page.SendToFocus(Module11::GetStationCode(route.FromStation), platform::KeyText::Literal);
    page.Pause(1);
    page.SendToFocus("{Enter}");
    page.SendToFocus(Module11::GetStationCode(route.ToStation), platform::KeyText::Literal);
    page.Pause(1);
    page.SendToFocus("{Enter}");
}

FillResult FillQueryStations(PageDriver& page, const account::Route& route, const account::CalendarDate& today) {
    if (std::optional<StationsFilled> aimed = AimedStationFill(page, route.FromStation, route.ToStation)) {
        if (aimed->bothConfirmed) return DateAndQuery(page, route, today);
        // The date and the query wait for both stations; a station the list lacks is already named.
        const std::string undone = DateLeftUndone(route);
        if (undone.empty()) return aimed->result;
        const std::string& stations = aimed->result.message;
        return {FillResult::Outcome::Done, (stations.empty() ? std::string("车站没有填全，") : stations) + undone};
    }
    try {
        StationCodesAfterTabs(page, route);
    } catch (const platform::Error&) {
        // The codes after Tabs fail silently, as the fixed script does.
    }
    return {};
}

void FillQueryFixed(PageDriver& page) {
    // A yield that unloads the window or stops the fill ends it there.
    const auto send = [&](const char* keys) { page.SendToFocus(keys); };
    page.FocusBrowser();
    send("bj");
    page.Yield();
    send("{DOWN}");
    page.Yield();
    send("{DOWN}");
    page.Yield();
    send("{Enter}");
    page.Yield();
    send("wl");
    page.Yield();
    send("{DOWN}");
    page.Yield();
    send("{DOWN}");
    send("{Enter}");
}

FillResult QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser, const account::Route& route,
                     account::QueryMode mode, const FillStop* stop) {
    const FillResult result = RunFill(pageWindow, pageBrowser, stop, [&](PageDriver& page) -> FillResult {
        if (!mode.TypesRoute()) {
            FillQueryFixed(page);
            platform::TrimWorkingSet();
            return {};
        }
        FillResult stations = FillQueryStations(page, route, account::LocalToday());
        platform::TrimWorkingSet();
        return stations;
    });
    // The fixed script fails silently; keys already sent are still delivered.
    return mode.TypesRoute() ? result : FillResult{};
}

}  // namespace automation
