// Form10: the main window. Its first instance is the main window; every further one is a bare pop-up window
// that receives a page's new-window request.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "automation/page_driver.h"
#include "desktop/module1.h"
#include "platform/browser.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "platform/timer.h"

namespace app {

class Form10 : public platform::Form, public desktop::Module1::TrayWindowOwner {
public:
    Form10();
    ~Form10() override;

    // The first instance, while it is loaded; null otherwise.
    static Form10* MainWindow();
    // Every instance that is still loaded, the main window first.
    static std::vector<Form10*> Instances();

    // Per-instance values.
    platform::HWND PageWindow = 0;
    bool ExitRequested = false;
    std::string NoticeFlag;
    platform::WNDPROC SavedTrayProc = nullptr;
    platform::WindowState pOldWindowState = platform::WindowState::Normal;

    // Controls, declared from the bottom of the stacking order up: the flag browser lies beneath the page
    // browser, and the notice and the buttons lie above it.
    platform::WebBrowser WebBrowser2;
    platform::WebBrowser WebBrowser1;
    platform::Frame Frame1;
    platform::Label Label3;
    platform::CommandButton Command2;
    platform::CommandButton Command31;
    platform::CommandButton Command32;
    platform::CommandButton Command1;
    platform::Timer Timer4;       // start-up sequence
    platform::Timer Timer1;       // "安全信息" watcher
    platform::Timer Timer2;       // "安全警报" watcher
    platform::Timer Timer3;       // notice check
    platform::Timer releaseTrim;  // memory back once a let-go page (the flag page, a hidden pop-up's) is gone
    platform::Menu mnuRight;
    platform::Menu mnuShow;
    platform::Menu mnu_Seperator7;
    platform::Menu mnu_Update;
    platform::Menu mnu_Seperator;
    platform::Menu mnuExit;

    platform::HWND GetBrowserWindow(platform::HWND Form_hwnd);

    void Timer4_Timer();
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Command2_Click();
    void Command31_Click();
    void Command32_Click();
    void Command1_Click();
    void mnuShow_Click();
    void mnu_Update_Click();
    void mnuExit_Click();
    void WebBrowser1_StatusTextChange(const std::string& text);
    void WebBrowser1_NavigateComplete2(platform::WebBrowser& browser, const std::string& url);
    void WebBrowser1_NewWindow2(platform::WebBrowser*& ppDisp, bool& Cancel);
    void WebBrowser1_WindowClosing();
    void WebBrowser2_DocumentComplete(platform::WebBrowser& browser, const std::string& url);

    // desktop::Module1::TrayWindowOwner
    platform::Form& TrayForm() override { return *this; }
    platform::WindowState OldWindowState() const override { return pOldWindowState; }

    // The unload steps; the exit sequence runs them directly for the main window.
    void Form_Unload(int& Cancel) override;

protected:
    void Form_Load() override;
    // The fill running now, null when none: one at a time, and the entry-page button ends it.
    automation::FillStop* runningFill_ = nullptr;
    // Runs a fill with both fill buttons disabled, and enables them again however it ends; a fill asked for while
    // one runs (its accelerator, say) starts nothing.
    void RunOneFill(const std::function<automation::FillResult(const automation::FillStop*)>& fill);

    void Form_QueryUnload(int& Cancel, int UnloadMode) override;
    void Form_Resize() override;
};

}  // namespace app
