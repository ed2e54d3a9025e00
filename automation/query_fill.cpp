#include "automation/query_fill.h"

#include "account/account_values.h"
#include "automation/page_click.h"
#include "automation/module11.h"
#include "automation/station_fill.h"
#include "platform/form.h"
#include "platform/events.h"
#include "platform/process.h"
#include "platform/send_keys.h"

namespace automation {

namespace {
struct WindowGone {};  // ends the fill like an error
void Send(const std::string& notation) { platform::SendKeys(notation, platform::KeyText::Notation); }
// An empty station code types nothing.
void Type(const std::string& value) {
    if (!value.empty()) platform::SendKeys(value, platform::KeyText::Literal);
}
}  // namespace

void FillQueryStations(platform::HWND pageWindow) {
    const account::AccountValues& values = account::Values();
    PageClick(pageWindow);
    Send("{Tab}");
    Send("{Tab}");
    Type(Module11::GetStationCode(values.FromStation));
    platform::Sleep(1);
    Send("{Enter}");
    Type(Module11::GetStationCode(values.ToStation));
    platform::Sleep(1);
    Send("{Enter}");
}

void FillQueryFixed(platform::WebBrowser& pageBrowser) {
    // A yield may unload the window: the keys would then go to whatever has the focus.
    const auto yield = [&] {
        platform::DoEvents();
        if (!pageBrowser.Parent().IsLoaded()) throw WindowGone{};
    };
    pageBrowser.SetFocus();
    Send("bj");
    yield();
    Send("{DOWN}");
    yield();
    Send("{DOWN}");
    yield();
    Send("{Enter}");
    yield();
    Send("wl");
    yield();
    Send("{DOWN}");
    yield();
    Send("{DOWN}");
    Send("{Enter}");
}

std::string QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser) {
    std::string message;
    try {
        const account::AccountValues& values = account::Values();
        if (values.QueryMode == 1) {
            const StationFillResult aimed = AimedStationFill(pageWindow, pageBrowser, values.FromStation, values.ToStation);
            if (aimed.outcome == StationFillResult::Outcome::Failed) return aimed.error;
            if (aimed.outcome == StationFillResult::Outcome::Stopped) return {};
            if (aimed.outcome == StationFillResult::Outcome::NoTarget) FillQueryStations(pageWindow);
            message = NotFoundMessage(aimed.notFound);
        } else {
            FillQueryFixed(pageBrowser);
        }
        platform::TrimWorkingSet();
    } catch (...) {
        // The fixed scripts fail silently; keys already sent are still delivered.
    }
    return message;
}

}  // namespace automation
