// Window-level calls over the handle registry: finding windows, procedures, messages, placement.
#pragma once
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// First top-level window of this process, in stacking order from the top, whose title is exactly
// windowName (any class when className is null). Windows of other programs are never seen.
HWND FindWindowA(const char* className, const char* windowName);
// First direct child of parent after childAfter (0: from the first child, top of the child order)
// whose class is className and whose text is windowName; a null argument matches anything.
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName);

// Installs proc as the window's procedure and returns the one it replaced; 0 when hwnd is no window.
// Only GWL_WNDPROC is supported.
WNDPROC SetWindowLongA(HWND hwnd, int index, WNDPROC proc);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window's current procedure (the head of its chain); null when hwnd is no window.
WNDPROC GetWindowProc(HWND hwnd);

// Queued: delivered through the window's procedure when events are next processed. False when hwnd is no window.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the window's procedure now and returns its result; 0 when hwnd is no window.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Same thread: like SendMessageA, without a result to wait for.
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL IsWindow(HWND hwnd);
std::string GetClassNameA(HWND hwnd);
std::string GetWindowTextA(HWND hwnd);
HWND GetParent(HWND hwnd);
// Direct children, top of the child order first.
std::vector<HWND> GetChildWindows(HWND hwnd);

BOOL SetForegroundWindow(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Only SPI_GETWORKAREA: *static_cast<RECT*>(pvParam) receives the primary screen's work area in pixels.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);

// lParam of WM_GETMINMAXINFO carries a MINMAXINFO*; these convert, since LPARAM is 32 bits here.
MINMAXINFO* MinMaxInfoFromParam(LPARAM lParam);

}  // namespace platform
