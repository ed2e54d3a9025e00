// The shell: tray icons for (window, id) with their mouse callbacks, and opening
// web addresses with the desktop's handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QSystemTrayIcon>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/icon.h"
#include "platform/notify_icon.h"
#include "platform/shell_execute.h"
#include "platform/window.h"
#include "resources/program_icon.h"
#include "tests/support/test_form.h"

using namespace platform;

namespace {

// Builds the record that the tray tests pass to Shell_NotifyIconA, with message, icon and tip all
// flagged as valid. The tip is converted to the code page and, with its closing NUL, must fit into
// szTip.
NOTIFYICONDATA Record(HWND hwnd, UINT id, const std::string& tipUtf8, HICON icon = 0) {
    NOTIFYICONDATA data{};
    data.cbSize = 88;
    data.hWnd = hwnd;
    data.uID = id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = 2025;
    data.hIcon = icon;
    // Fills the buffer with spaces instead of zeros, so a reader that ignores the NUL behind the
    // text would give a tip with trailing blanks and fail the comparison.
    std::memset(data.szTip, ' ', sizeof data.szTip);
    const std::string ansi = ToAnsi(tipUtf8);
    std::memcpy(data.szTip, ansi.data(), ansi.size());
    data.szTip[ansi.size()] = '\0';
    return data;
}

// Every message the tray's window receives.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};
// Global because a window procedure is a plain function and cannot carry a fixture pointer; SetUp
// empties it for each test.
std::vector<Received> g_received;
// Records the message and passes it on to no other procedure, so the form's former handling does
// not run while this one is installed.
LRESULT RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_received.push_back({msg, wParam, lParam});
    return 0;
}

class TrayOwner : public Form {
public:
    TrayOwner() : Form(probe::TestFormOptions("TrayOwner", "tray owner")) {}
};

// Finds the tray icons as descendants of the application object, over all windows and ids, so its
// size shows a surplus or leftover icon.
QList<QSystemTrayIcon*> Icons() { return qApp->findChildren<QSystemTrayIcon*>(); }

class Tray : public testing::Test {
protected:
    void SetUp() override {
        form_ = &Load<TrayOwner>();
        SetWindowLongA(form_->hWnd(), GWL_WNDPROC, &RecordingProc);
        // Comes after the procedure is installed, so messages recorded up to this point do not
        // count as callbacks.
        g_received.clear();
    }
    void TearDown() override {
        // Covers both ids used by these tests. Deleting one that was not added just returns 0,
        // which is ignored. It happens before the unload, while the form still has its handle.
        for (UINT id : {0u, 1u}) {
            NOTIFYICONDATA data = Record(form_->hWnd(), id, "");
            Shell_NotifyIconA(NIM_DELETE, &data);
        }
        for (Form* form : Forms()) Unload(*form);
        DoEvents();
    }
    TrayOwner* form_ = nullptr;
};

TEST_F(Tray, OneIconPerWindowAndIdWithItsTipUntilDeleted) {
    const HICON icon = ProgramIcon();
    ASSERT_NE(icon, 0u);
    NOTIFYICONDATA data = Record(form_->hWnd(), 0, "Zantoro 火车票", icon);
    // Headless there is no notification area: the add says so, yet the icon is kept for when one appears.
    EXPECT_EQ(Shell_NotifyIconA(NIM_ADD, &data), NotificationAreaAvailable() ? 1 : 0);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->toolTip().toStdString(), "Zantoro 火车票");
    EXPECT_FALSE(Icons()[0]->icon().isNull());
    EXPECT_TRUE(Icons()[0]->isVisible());
    EXPECT_TRUE(Icons()[0]->contextMenu() == nullptr);  // the program pops up its own menu

    // A second add for the same window and id changes nothing, not even the tip.
    NOTIFYICONDATA again = Record(form_->hWnd(), 0, "other");
    Shell_NotifyIconA(NIM_ADD, &again);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->toolTip().toStdString(), "Zantoro 火车票");

    NOTIFYICONDATA second = Record(form_->hWnd(), 1, "second");
    Shell_NotifyIconA(NIM_ADD, &second);
    EXPECT_EQ(Icons().size(), 2u);

    data.uFlags = 0;  // as the program clears it before deleting
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 1);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->toolTip().toStdString(), "second");
    // The pair of window and id is already gone, so a second delete reports 0.
    EXPECT_EQ(Shell_NotifyIconA(NIM_DELETE, &data), 0);
    // Reports 0 although the icon with id 1 still exists, so changing an icon through NIM_MODIFY
    // is not offered.
    EXPECT_EQ(Shell_NotifyIconA(NIM_MODIFY, &second), 0);
}

TEST_F(Tray, MouseOverTheIconArrivesAsTheCallbackMessageWhenEventsAreProcessed) {
    NOTIFYICONDATA data = Record(form_->hWnd(), 0, "Zantoro");
    Shell_NotifyIconA(NIM_ADD, &data);
    ASSERT_EQ(Icons().size(), 1u);
    QSystemTrayIcon* icon = Icons()[0];
    // What the desktop reports for a left click, a double click (Trigger first), a right click, the middle button.
    emit icon->activated(QSystemTrayIcon::Trigger);
    // The second Trigger and the DoubleClick after it together stand for the double click; the
    // first Trigger is the single one.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(g_received.empty());  // posted, not sent
    DoEvents();
    // The callback carries the message number from the record, the icon's id as wParam and the
    // mouse message as lParam.
    const Received left{2025, 0, WM_LBUTTONUP};
    const Received right{2025, 0, WM_RBUTTONUP};
    // Five signals make four messages: both Triggers and the DoubleClick each give a left button
    // up, Context gives a right one, and the middle button gives none.
    EXPECT_EQ(g_received, (std::vector<Received>{left, left, left, right}));
}

TEST_F(Tray, NoCallbackWithoutTheMessageFlag) {
    NOTIFYICONDATA data = Record(form_->hWnd(), 0, "Zantoro");
    // The record still carries the callback number 2025; with the flag missing, that number must
    // not be used.
    data.uFlags = NIF_ICON | NIF_TIP;
    Shell_NotifyIconA(NIM_ADD, &data);
    ASSERT_EQ(Icons().size(), 1u);
    emit Icons()[0]->activated(QSystemTrayIcon::Trigger);
    DoEvents();
    EXPECT_TRUE(g_received.empty());
}

// Stands in for the desktop's default handler of web addresses.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
public slots:
    // Qt looks this slot up by the name given to setUrlHandler, so renaming it means changing the
    // registration too.
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

TEST(ShellExecute, OpensOnlyWebAddressesWithTheVerbOpen) {
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    EXPECT_GT(ShellExecuteA(0, "open", "https://zantoro.example/update", nullptr, nullptr, SW_HIDE), 32);
    EXPECT_GT(ShellExecuteA(0, "open", "http://127.0.0.1:8080/update?x=1", nullptr, nullptr, SW_SHOWNORMAL), 32);
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "mailto:a@b.example", "ftp://host/x",
                                "javascript:alert(1)", "https://", "not a url", ""})
        EXPECT_LE(ShellExecuteA(0, "open", refused, nullptr, nullptr, SW_HIDE), 32) << refused;
    EXPECT_LE(ShellExecuteA(0, "print", "https://zantoro.example/update", nullptr, nullptr, SW_HIDE), 32);
    EXPECT_LE(ShellExecuteA(0, nullptr, "https://zantoro.example/update", nullptr, nullptr, SW_HIDE), 32);
    EXPECT_LE(ShellExecuteA(0, "open", nullptr, nullptr, nullptr, SW_HIDE), 32);
    for (const char* scheme : {"http", "https", "file", "mailto", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    EXPECT_EQ(catcher.opened,
              (std::vector<std::string>{"https://zantoro.example/update", "http://127.0.0.1:8080/update?x=1"}));
}

}  // namespace

#include "test_shell.moc"
