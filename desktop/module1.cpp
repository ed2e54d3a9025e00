#include "desktop/module1.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/process.h"
#include "platform/shell_execute.h"
#include "platform/window.h"

namespace desktop::Module1 {

namespace {

// Process-wide: the one icon, the window and menu it belongs to, and the procedure the tray layer passes on to.
platform::NOTIFYICONDATA g_trayData{};
TrayWindowOwner* g_trayWindow = nullptr;
platform::Menu* g_trayMenu = nullptr;
platform::WNDPROC g_prevTrayProc = nullptr;

// Blanks the whole buffer first, so nothing of a longer earlier tip remains: "abc" becomes three
// bytes of text, a terminator, then spaces. The length is counted in ANSI bytes, and one byte is
// kept for the terminator.
void FillTip(const std::string& tip) {
    std::memset(g_trayData.szTip, ' ', sizeof g_trayData.szTip);
    const std::string ansi = platform::ToAnsi(tip);
    const std::size_t length = std::min(ansi.size(), sizeof g_trayData.szTip - 1);
    std::memcpy(g_trayData.szTip, ansi.data(), length);
    g_trayData.szTip[length] = '\0';
}

}  // namespace

void AddTrayIcon(TrayWindowOwner& instance, platform::Menu& menu, const std::string& tip) {
    g_trayWindow = &instance;
    g_trayMenu = &menu;
    g_trayData.uID = 0;
    g_trayData.hWnd = instance.TrayForm().hWnd();
    g_trayData.hIcon = instance.TrayForm().Icon();
    g_trayData.uFlags = platform::NIF_MESSAGE | platform::NIF_ICON | platform::NIF_TIP;
    g_trayData.uCallbackMessage = kTrayCallbackMessage;
    FillTip(tip);
    g_trayData.cbSize = sizeof(platform::NOTIFYICONDATA);
    platform::Shell_NotifyIconA(platform::NIM_ADD, &g_trayData);
}

// The icon is found by the hWnd and uID that AddTrayIcon left in the record, so those must still
// be in place.
void RemoveTrayIcon() {
    g_trayData.uFlags = 0;
    platform::Shell_NotifyIconA(platform::NIM_DELETE, &g_trayData);
}

platform::WNDPROC HookTray(platform::HWND hwnd) {
    platform::WNDPROC previous = platform::SetWindowLongA(hwnd, platform::GWL_WNDPROC, &TrayWndProc);
    // A failed replacement must not make the other windows pass their messages to nowhere.
    if (previous) g_prevTrayProc = previous;
    return previous;
}

// Leaves g_prevTrayProc set, because other hooked windows still pass their messages on through it.
void UnhookWindow(platform::HWND hwnd, platform::WNDPROC proc) {
    platform::SetWindowLongA(hwnd, platform::GWL_WNDPROC, proc);
}

platform::LRESULT TrayWndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) {
    if (msg == platform::WM_QUERYENDSESSION) platform::EndProgram(0);
    if (msg == kTrayCallbackMessage && lParam == static_cast<platform::LPARAM>(platform::WM_LBUTTONUP)) {
        if (g_trayWindow) {
            // A step that fails (a window that cannot take the focus) is skipped; the next one still runs.
            platform::Form& window = g_trayWindow->TrayForm();
            platform::IgnoringErrors([&] {
                if (window.GetWindowState() == platform::WindowState::Minimized)
                    window.SetWindowState(g_trayWindow->OldWindowState());
            });
            platform::IgnoringErrors([&] { window.Show(); });
            platform::IgnoringErrors([&] { window.SetFocus(); });
        }
        return 0;
    }
    if (msg == kTrayCallbackMessage && lParam == static_cast<platform::LPARAM>(platform::WM_RBUTTONUP)) {
        if (g_trayWindow && g_trayMenu) {
            platform::IgnoringErrors([] { platform::SetForegroundWindow(g_trayWindow->TrayForm().hWnd()); });
            platform::IgnoringErrors([] { g_trayWindow->TrayForm().PopupMenu(*g_trayMenu); });
        }
        return 0;
    }
    return platform::CallWindowProcA(g_prevTrayProc, hwnd, msg, wParam, lParam);
}

// Another owner's call changes nothing: if B has registered after A, A going away leaves B's icon
// working. Later clicks on a forgotten owner's icon are swallowed without effect.
void ForgetTrayWindow(const TrayWindowOwner& instance) {
    if (g_trayWindow != &instance) return;
    g_trayWindow = nullptr;
    g_trayMenu = nullptr;
}

const platform::NOTIFYICONDATA& TrayData() { return g_trayData; }

platform::WNDPROC PrevTrayProc() { return g_prevTrayProc; }

// Unlike a click on the icon, this ends maximized whatever the state was, and an error in one step
// is not caught here.
void ShowMainWindow(TrayWindowOwner& instance) {
    platform::Form& window = instance.TrayForm();
    window.SetWindowState(instance.OldWindowState());
    window.Show();
    window.SetWindowState(platform::WindowState::Maximized);
    window.SetFocus();
}

void OpenUpdatePage(platform::HWND hwnd, const std::string& updateUrl) {
    if (updateUrl.empty()) return;  // a build without an update page: the item is greyed out as well
    platform::ShellExecuteA(hwnd, "open", updateUrl.c_str(), nullptr, nullptr, platform::SW_HIDE);
}

}  // namespace desktop::Module1
