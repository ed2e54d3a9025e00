#include "automation/query_fill.h"

#include "account/account_values.h"
#include "automation/page_click.h"
#include "automation/module11.h"
#include "automation/station_fill.h"
#include "platform/events.h"
#include "platform/process.h"
#include "platform/send_keys.h"

namespace automation {

namespace {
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
    pageBrowser.SetFocus();
    Send("bj");
    platform::DoEvents();
    Send("{DOWN}");
    platform::DoEvents();
    Send("{DOWN}");
    platform::DoEvents();
    Send("{Enter}");
    platform::DoEvents();
    Send("wl");
    platform::DoEvents();
    Send("{DOWN}");
    platform::DoEvents();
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
