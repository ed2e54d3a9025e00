// The query fill: the stations or the fixed script typed into the ticketing site's query form.
#pragma once
#include <string>

#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

// The fixed station route: the page click, two Tabs, each station code followed by Enter.
void FillQueryStations(platform::HWND pageWindow);
void FillQueryFixed(platform::WebBrowser& pageBrowser);
// The query fill: when QueryMode is 1 the aimed station fill, or the fixed station route on a page without the
// station boxes; the fixed script otherwise; then the working-set trim. Returns what to tell the user: the
// stations the page's list lacks, or why the aimed fill stopped; empty when all went well. An error of the
// fixed scripts ends it silently, and so does the page browser's window unloading while a script yields.
std::string QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser);

}  // namespace automation
