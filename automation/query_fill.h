// The query fill: the stations or the fixed script typed into the ticketing site's query form.
#pragma once
#include "account/account_values.h"
#include "automation/page_driver.h"
#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

// The station codes after Tabs, for a page without the station boxes: the page click, two Tabs, each station
// code followed by Enter; it never yields.
void StationCodesAfterTabs(PageDriver& page, const account::Route& route);
// The station script: where the page has the station boxes, the aimed station fill, then, once both stations
// are confirmed, the route's date and 查询 (today is the day "+N" counts from); the station codes after Tabs
// elsewhere, without date or press. The aimed fill's errors go to the caller; the Tabs route's end it silently.
FillResult FillQueryStations(PageDriver& page, const account::Route& route, const account::CalendarDate& today);
// The fixed script: the page browser focused, then the same keys whatever the account holds.
void FillQueryFixed(PageDriver& page);
// The query fill: the station script when the query mode is 1, the fixed script otherwise; then the working-set
// trim. Its message names the stations the page's list lacks, or why the aimed fill stopped. An error of the
// fixed script ends it silently, and so does the page browser's window unloading, or the stop, while a script
// yields.
FillResult QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser, const account::Route& route,
                     account::QueryMode mode, const FillStop* stop = nullptr);

}  // namespace automation
