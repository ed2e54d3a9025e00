// The Win32-shaped vocabulary of the layer: handles, messages and the records the program reads and writes.
#pragma once
#include <cstdint>

namespace platform {

using HWND = std::uint32_t;   // a handle from our own window registry; 0 is "no window"
using HICON = std::uint32_t;  // a handle from our own icon registry; 0 is "no icon"
using HANDLE = std::intptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int GWL_WNDPROC = -4;

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr WPARAM MK_LBUTTON = 0x0001;

constexpr LPARAM MAKELPARAM(int x, int y) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFF));
}

struct POINT {
    std::int32_t x;
    std::int32_t y;
};

struct RECT {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// The 40-byte record that WM_GETMINMAXINFO points to (lParam holds its address, see MinMaxInfoFromParam).
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
static_assert(sizeof(MINMAXINFO) == 40);

constexpr UINT SPI_GETWORKAREA = 48;

constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;  // (HWND)-1
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

constexpr std::uint32_t NIM_ADD = 0;
constexpr std::uint32_t NIM_MODIFY = 1;
constexpr std::uint32_t NIM_DELETE = 2;
constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;

// The ANSI NOTIFYICONDATA record as Shell_NotifyIconA reads it: 88 bytes, little-endian fields.
struct NOTIFYICONDATA {
    std::uint32_t cbSize;
    std::uint32_t hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    std::uint32_t hIcon;
    char szTip[64];  // code page 936, NUL-terminated
};
static_assert(sizeof(NOTIFYICONDATA) == 88);

}  // namespace platform
