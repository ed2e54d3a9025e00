// The query fill: the stations or the fixed script typed into the ticketing site's query form.
#pragma once
#include "platform/browser.h"
#include "platform/win32.h"

namespace automation {

void FillQueryStations(platform::HWND pageWindow);
void FillQueryFixed(platform::WebBrowser& pageBrowser);
// The query fill: the station script when QueryMode is 1, the fixed one otherwise, then the working-set trim.
// An error ends it silently, and so does the page browser's window unloading while the fixed script yields.
void QueryFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser);

}  // namespace automation
