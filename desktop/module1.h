// Module1: the one notification-area icon, the tray layer of the window procedure, and the tray menu's actions.
#pragma once
#include <string>

#include "platform/form.h"
#include "platform/menu.h"
#include "platform/win32.h"

namespace desktop::Module1 {

constexpr platform::UINT kTrayCallbackMessage = 2025;

// The window that owns the icon and receives its callbacks: always the main window.
class TrayWindowOwner {
public:
    virtual ~TrayWindowOwner() = default;
    virtual platform::Form& TrayForm() = 0;
    // The state a window is given back before it is shown from the tray (always normal).
    virtual platform::WindowState OldWindowState() const = 0;
};

void AddTrayIcon(TrayWindowOwner& instance, platform::Menu& menu, const std::string& tip);
void RemoveTrayIcon();
// Installs TrayWndProc over the window's procedure; returns the replaced one, 0 on failure.
platform::WNDPROC HookTray(platform::HWND hwnd);
void UnhookWindow(platform::HWND hwnd, platform::WNDPROC proc);
platform::LRESULT TrayWndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam);
// The owner is going away: the tray stops referring to it.
void ForgetTrayWindow(const TrayWindowOwner& instance);

const platform::NOTIFYICONDATA& TrayData();
platform::WNDPROC PrevTrayProc();

// The menu items' actions, run on the main window.
void ShowMainWindow(TrayWindowOwner& instance);                          // "显示主界面"
void OpenUpdatePage(platform::HWND hwnd, const std::string& updateUrl);  // "更新"

}  // namespace desktop::Module1
