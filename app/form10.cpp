#include "app/form10.h"

#include <algorithm>

#include "account/account_file.h"
#include "account/account_values.h"
#include "account/form1.h"
#include "account/keyring_password.h"
#include "app/fixed_settings.h"
#include "automation/login_fill.h"
#include "automation/prompt_watch.h"
#include "automation/query_fill.h"
#include "desktop/mod_restrictsize.h"
#include "notice/flag_check.h"
#include "notice/form3.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/names.h"
#include "platform/notify_icon.h"
#include "platform/process.h"
#include "platform/window.h"
#include "resources/program_icon.h"

namespace app {

namespace {

using platform::Rgb;
using platform::Twips;

Form10* g_mainWindow = nullptr;

platform::FormOptions Form10Options() {
    platform::FormOptions o;
    o.className = "Form10";
    o.caption = "";
    o.clientWidth = 19080;
    o.clientHeight = 11190;
    o.border = platform::BorderStyle::Sizable;
    o.windowState = platform::WindowState::Maximized;
    o.backColor = Rgb{224, 224, 224};
    o.icon = ProgramIcon();
    return o;
}

const platform::Font kButtonFont{"宋体", 10.5, false, 134};
const platform::Font kNoticeFont{"宋体", 21.75, true, 134};

}  // namespace

Form10::Form10()
    : platform::Form(Form10Options()),
      WebBrowser2(*this, Twips{8400, 120, 735, 615}),
      WebBrowser1(*this, Twips{0, 0, 19095, 11175}),
      Frame1(*this, Twips{6720, 3720, 5415, 1455}),
      Label3(*this, Twips{240, 480, 5055, 495}, "正在加载，请稍候。。。", &Frame1),
      Command2(*this, Twips{0, 1800, 1335, 495}, "登陆页面(&F)"),
      Command31(*this, Twips{0, 3600, 1335, 615}, "填写登陆(&Z)"),
      Command32(*this, Twips{0, 4800, 1335, 615}, "填写查询(&C)"),
      Command1(*this, Twips{0, 6720, 1335, 495}, "设置帐号(&W)"),
      Timer4(*this, 200, true),
      Timer1(*this, 800, true),
      Timer2(*this, 900, true),
      Timer3(*this, 60000, true),
      releaseTrim(*this, 500, false),
      mnuRight(*this, "File", false),
      mnuShow(mnuRight, "显示主界面"),
      mnu_Seperator7(mnuRight, "-"),
      mnu_Update(mnuRight, "更新"),
      mnu_Seperator(mnuRight, "-"),
      mnuExit(mnuRight, "退出") {
    if (!MainWindow()) g_mainWindow = this;

    Label3.SetAlignment(platform::Alignment::Center);
    Label3.SetForeColor(Rgb{0, 0, 255});
    Label3.SetFont(kNoticeFont);
    Command2.SetBackColor(Rgb{128, 255, 128});
    Command31.SetBackColor(Rgb{0, 255, 255});
    Command32.SetBackColor(Rgb{0, 255, 255});
    Command1.SetBackColor(Rgb{192, 255, 192});
    for (platform::CommandButton* button : {&Command2, &Command31, &Command32, &Command1}) button->SetFont(kButtonFont);

    Command2.Click = [this] { Command2_Click(); };
    Command31.Click = [this] { Command31_Click(); };
    Command32.Click = [this] { Command32_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Timer4.OnTimer = [this] { Timer4_Timer(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.OnTimer = [this] { Timer2_Timer(); };
    Timer3.OnTimer = [this] { Timer3_Timer(); };
    releaseTrim.OnTimer = [this] {
        releaseTrim.SetEnabled(false);
        platform::TrimWorkingSet();
    };
    mnuShow.Click = [this] { mnuShow_Click(); };
    mnu_Update.Click = [this] { mnu_Update_Click(); };
    mnu_Update.SetEnabled(!Settings().updateUrl.empty());  // a build without an update page has none to open
    mnuExit.Click = [this] { mnuExit_Click(); };
    WebBrowser1.StatusTextChange = [this](const std::string& text) { WebBrowser1_StatusTextChange(text); };
    WebBrowser1.NavigateComplete2 = [this](platform::WebBrowser& b, const std::string& url) {
        WebBrowser1_NavigateComplete2(b, url);
    };
    WebBrowser1.NewWindow2 = [this](platform::WebBrowser*& ppDisp, bool& cancel) {
        WebBrowser1_NewWindow2(ppDisp, cancel);
    };
    WebBrowser1.WindowClosing = [this] { WebBrowser1_WindowClosing(); };
    WebBrowser2.SetBodyTextAddress(Settings().flagUrl);  // the only page whose text the program reads
    WebBrowser2.SetErrorPages(false);                    // hidden: a flag page that cannot be reached leaves it empty
    WebBrowser2.DocumentComplete = [this](platform::WebBrowser& b, const std::string& url) {
        WebBrowser2_DocumentComplete(b, url);
    };
}

Form10::~Form10() {
    desktop::Module1::ForgetTrayWindow(*this);
    if (g_mainWindow == this) g_mainWindow = nullptr;
}

Form10* Form10::MainWindow() { return g_mainWindow && g_mainWindow->IsLoaded() ? g_mainWindow : nullptr; }

std::vector<Form10*> Form10::Instances() {
    std::vector<Form10*> result;
    for (platform::Form* form : platform::Forms())
        if (auto* instance = dynamic_cast<Form10*>(form)) result.push_back(instance);
    return result;
}

void Form10::Form_Load() {
    WebBrowser1.Navigate("about:blank");
    desktop::mod_restrictsize::RestrictSize(*this);
    pOldWindowState = platform::WindowState::Normal;
    SavedTrayProc = desktop::Module1::HookTray(hWnd());
    if (Form10* main = MainWindow()) desktop::Module1::AddTrayIcon(*main, main->mnuRight, "Zantoro");
}

void Form10::Timer4_Timer() {
    // Each yield may run the exit: the sequence then stops with its window.
    Timer4.SetEnabled(false);
    if (!Settings().flagUrl.empty()) WebBrowser2.Navigate(Settings().flagUrl);  // none in a build without one
    platform::DoEvents();
    if (!IsLoaded()) return;
    platform::Sleep(800);
    account::LoadAccount();
    platform::DoEvents();
    if (!IsLoaded()) return;
    WebBrowser1.Navigate(Settings().entryUrl);
    platform::DoEvents();
    if (!IsLoaded()) return;
    PageWindow = GetBrowserWindow(hWnd());
    platform::DoEvents();
    if (!IsLoaded()) return;
    Frame1.SetVisible(false);
}

platform::HWND Form10::GetBrowserWindow(platform::HWND Form_hwnd) {
    const platform::HWND embedding = platform::FindWindowExA(Form_hwnd, 0, platform::names::kShellEmbedding, nullptr);
    if (!embedding) return 0;
    const platform::HWND view = platform::FindWindowExA(embedding, 0, platform::names::kShellDocObjectView, nullptr);
    if (!view) return 0;
    return platform::FindWindowExA(view, 0, platform::names::kInternetExplorerServer, nullptr);
}

void Form10::Form_QueryUnload(int& Cancel, int /*UnloadMode*/) {
    if (ExitRequested) return;
    // Without a notification area a hidden main window could never come back: its close is the exit. Asked now,
    // since a tray host can come and go while the program runs.
    if (this == MainWindow() && !platform::NotificationAreaAvailable()) {
        mnuExit_Click();
        return;  // ExitRequested is set: this window unloads with the others
    }
    Cancel = 1;
    if (this == MainWindow()) {
        Hide();
        return;
    }
    // Nothing shows a hidden pop-up window again: its pages go now, the window itself at the exit.
    Hide();
    WebBrowser1.Discard();
    WebBrowser2.Discard();
    ReleaseSurfaces();
    // What they held is freed over the next moments; then the heap has whole pages to give back (bench/).
    releaseTrim.SetEnabled(true);
}

void Form10::Form_Unload(int& /*Cancel*/) {
    platform::TrimWorkingSet();
    if (platform::WNDPROC previous = desktop::mod_restrictsize::PrevSizeLimitProc())
        platform::SetWindowLongA(hWnd(), platform::GWL_WNDPROC, previous);
    for (platform::Form* form : platform::Forms()) platform::Unload(*form);
}

void Form10::Form_Resize() {
    // A window smaller than the margins (minimised, say) leaves the browser at no size rather than a negative one.
    // In one step: the page view lays itself out once per resize, not once per edge.
    WebBrowser1.Move({0, 0, std::max(0, Width() - 140), std::max(0, Height() - 180)});
}

void Form10::Command2_Click() {
    // A fill running now would type into the page that replaces this one: it ends at its next step.
    if (runningFill_) runningFill_->requested = true;
    // Each step runs whatever became of the one before.
    platform::IgnoringErrors([&] { WebBrowser1.Navigate(Settings().entryUrl); });
    platform::IgnoringErrors([&] { Timer1.SetEnabled(true); });
    platform::IgnoringErrors([&] { Timer2.SetEnabled(true); });
    platform::IgnoringErrors([] { platform::TrimWorkingSet(); });
}

void Form10::Command1_Click() {
    notice::UnloadNoticePopup();
    account::ShowSettingsDialog();
}

void Form10::RunOneFill(const std::function<automation::FillResult(const automation::FillStop*)>& fill) {
    if (runningFill_) return;
    automation::FillStop stop;
    runningFill_ = &stop;
    Command31.SetEnabled(false);
    Command32.SetEnabled(false);
    std::string message;
    bool needsAccount = false;
    try {
        const automation::FillResult result = fill(&stop);
        message = result.message;
        needsAccount = result.outcome == automation::FillResult::Outcome::NeedsAccount;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Whatever the end, the buttons work again: the window is held while its handler runs, unloaded or not.
    runningFill_ = nullptr;
    Command31.SetEnabled(true);
    Command32.SetEnabled(true);
    if (!IsLoaded()) return;
    // Every error of the fill, opening the dialog included, ends up in the one message box.
    try {
        if (needsAccount) account::ShowSettingsDialog();
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (!message.empty()) platform::MsgBox(message);
}

void Form10::Command31_Click() {
    if (runningFill_) return;  // starts nothing, so asks the keyring nothing
    // The values as they are at the press, with the password the keyring keeps read now: the settings dialog
    // may change them while the fill yields. The wait for the keyring lets the exit run.
    const account::Credentials credentials = account::ValuesWithPassword().credentials;
    if (!IsLoaded()) return;
    RunOneFill([this, credentials](const automation::FillStop* stop) {
        return automation::LoginFill(PageWindow, WebBrowser1, credentials, Settings().Site(), stop);
    });
}

void Form10::Command32_Click() {
    // Only the route and the mode: the query fill never sees the credentials.
    RunOneFill(
        [this, route = account::Values().route, mode = account::Values().queryMode](const automation::FillStop* stop) {
            return automation::QueryFill(PageWindow, WebBrowser1, route, mode, stop);
        });
}

namespace {
void StopWatchers(const automation::WatcherOutcome& outcome, platform::Timer& timer1, platform::Timer& timer2) {
    if (outcome.stopInformationWatcher) timer1.SetEnabled(false);
    if (outcome.stopAlertWatcher) timer2.SetEnabled(false);
}
}  // namespace

void Form10::Timer1_Timer() {
    StopWatchers(automation::WatcherStep(automation::PromptWatch::SecurityInformation), Timer1, Timer2);
}

void Form10::Timer2_Timer() {
    StopWatchers(automation::WatcherStep(automation::PromptWatch::SecurityAlert), Timer1, Timer2);
}

void Form10::Timer3_Timer() {
    Timer3.SetEnabled(false);
    notice::NoticeCheck(NoticeFlag, Settings().noticeUrl);
}

void Form10::WebBrowser2_DocumentComplete(platform::WebBrowser& browser, const std::string& url) {
    NoticeFlag = notice::FlagAfterDocument(NoticeFlag, url, Settings().flagUrl, browser.DocumentBodyText());
    // The flag page is read once: whatever it answered, or failed to, its page is of no further use. What the
    // page held is freed over the next moments; the heap then has whole pages to give back (bench/).
    WebBrowser2.Discard();
    releaseTrim.SetEnabled(true);
}

void Form10::WebBrowser1_StatusTextChange(const std::string& text) {
    platform::IgnoringErrors([&] { SetCaption(text); });
}

void Form10::WebBrowser1_NavigateComplete2(platform::WebBrowser& /*browser*/, const std::string& /*url*/) {
    platform::TrimWorkingSet();
}

void Form10::WebBrowser1_NewWindow2(platform::WebBrowser*& ppDisp, bool& /*Cancel*/) {
    Form10& popup = platform::Load<Form10>();
    popup.Timer4.SetEnabled(false);
    popup.WebBrowser1.SetRegisterAsBrowser(true);
    for (platform::CommandButton* button : {&popup.Command1, &popup.Command2, &popup.Command31, &popup.Command32})
        button->SetVisible(false);
    popup.Frame1.SetVisible(false);
    ppDisp = &popup.WebBrowser1;
    popup.Show();
}

void Form10::WebBrowser1_WindowClosing() {
    // A pop-up's page closing its window is a close request like the close box's; the main window stays.
    if (this != MainWindow()) platform::SendMessageA(hWnd(), platform::WM_CLOSE, 0, 0);
}

void Form10::mnuShow_Click() { desktop::Module1::ShowMainWindow(*this); }

void Form10::mnu_Update_Click() { desktop::Module1::OpenUpdatePage(hWnd(), Settings().updateUrl); }

void Form10::mnuExit_Click() {
    desktop::Module1::RemoveTrayIcon();
    if (SavedTrayProc) desktop::Module1::UnhookWindow(hWnd(), SavedTrayProc);
    for (Form10* instance : Instances()) instance->ExitRequested = true;
    int cancel = 0;
    Form_Unload(cancel);
}

}  // namespace app
