// The tray icon, the tray layer of the main window's procedure and the tray menu, through the real icon
// (QSystemTrayIcon), the real procedure chains and the real menu; the end of the session in a real process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/fixed_settings.h"
#include "app/form10.h"
#include "desktop/mod_restrictsize.h"
#include "desktop/module1.h"
#include "notice/form3.h"
#include "platform/forms.h"
#include "platform/menu.h"
#include "platform/notify_icon.h"
#include "platform/notify_icon_record.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/desktop_probe.h"
#include "tests/support/fixture_site.h"
#include "tests/support/program_site.h"
#include "tests/support/recording_proc.h"
#include "tests/support/scratch_dirs.h"
#include "tests/support/test_form.h"

namespace {

using app::Form10;
using platform::WindowState;

constexpr const char* kUpdateUrl = "https://zantoro.test/update?from=tray";

// The program's fixed settings are read once per process: they point at the test's site before anything reads them.
fixture::Site& Site() { return programsite::Site("/plain.html", {{"ZANTORO_UPDATE_URL", kUpdateUrl}}); }

QList<QSystemTrayIcon*> TrayIcons() { return qApp->findChildren<QSystemTrayIcon*>(); }

QWidget* WindowOf(const platform::Form& form) { return platform::seams::WidgetOf(form.hWnd()); }

// A person acts on a window they see: a window manager has mapped and placed it first. Offscreen there is
// nothing to wait for.
void Settle(const platform::Form& form) {
    if (deskprobe::UnderWindowManager()) deskprobe::SettledFrameGeometry(*WindowOf(form));
}
void ShowAndSettle(platform::Form& form) {
    form.Show();
    if (deskprobe::UnderWindowManager()) deskprobe::WaitUntilFramed(*WindowOf(form));
    Settle(form);
}

// Records every pop-up menu that opens and closes it without choosing, so that a modal menu never blocks.
class PopupWatch {
public:
    PopupWatch() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            Seen seen{menu->pos(), {}};
            for (QAction* action : menu->actions())
                seen.items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
            menus.push_back(seen);
            menu->close();
        });
        timer_.start();
    }
    struct Seen {
        QPoint at;
        std::vector<std::string> items;
    };
    std::vector<Seen> menus;

private:
    QTimer timer_;
};

// The lines of the trace that are messages posted to hwnd.
std::vector<std::string> PostsTo(const std::vector<std::string>& trace, platform::HWND hwnd) {
    std::vector<std::string> posts;
    const std::string prefix = "post " + std::to_string(hwnd) + " ";
    for (const std::string& line : trace)
        if (line.rfind(prefix, 0) == 0) posts.push_back(line.substr(prefix.size()));
    return posts;
}

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Site();
        ASSERT_TRUE(TrayIcons().empty()) << "an icon left by an earlier test";
    }
    void TearDown() override {
        // As the exit sequence would: the icon goes, then every window.
        if (desktop::Module1::TrayData().uFlags != 0) desktop::Module1::RemoveTrayIcon();
        programsite::UnloadEverything();
    }

    Form10& LoadMain() {
        Form10& main = platform::Load<Form10>();
        main.Timer4.SetEnabled(false);
        return main;
    }

    // Activates the icon as the desktop would and lets the posted callback arrive.
    std::vector<std::string> Activate(const Form10& main,
                                      std::initializer_list<QSystemTrayIcon::ActivationReason> how) {
        EXPECT_EQ(TrayIcons().size(), 1u);
        if (TrayIcons().empty()) return {};
        platform::seams::StartTrace();
        for (QSystemTrayIcon::ActivationReason reason : how) emit TrayIcons().front()->activated(reason);
        probe::ProcessEventsFor(200);
        return PostsTo(platform::seams::StopTrace(), main.hWnd());
    }
};

TEST_F(TrayTest, OneIconWithTheMainWindowsRecordAndNoSecondOneForPopUps) {
    Form10& main = LoadMain();
    const auto bytes = platform::PackNotifyIconData(desktop::Module1::TrayData());
    const platform::NOTIFYICONDATA record = platform::UnpackNotifyIconData(bytes);
    EXPECT_EQ(record.cbSize, 88u);
    EXPECT_EQ(record.hWnd, main.hWnd());
    EXPECT_EQ(record.uID, 0u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 2025u);
    EXPECT_EQ(record.hIcon, main.Icon());
    EXPECT_NE(record.hIcon, 0u);
    // The tip: "Zantoro", a NUL, then spaces to the end of the 64-byte field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 24, 8), std::string("Zantoro\0", 8));
    EXPECT_TRUE(std::all_of(bytes.begin() + 32, bytes.end(), [](std::uint8_t b) { return b == ' '; }));

    ASSERT_EQ(TrayIcons().size(), 1u);
    EXPECT_EQ(TrayIcons().front()->toolTip(), QStringLiteral("Zantoro"));
    EXPECT_FALSE(TrayIcons().front()->icon().isNull());

    // A pop-up window loads through the same steps: the record is the main window's again, the icon stays one.
    platform::WebBrowser* target = nullptr;
    bool cancel = false;
    main.WebBrowser1_NewWindow2(target, cancel);
    main.WebBrowser1_NewWindow2(target, cancel);
    ASSERT_EQ(Form10::Instances().size(), 3u);
    EXPECT_EQ(platform::PackNotifyIconData(desktop::Module1::TrayData()), bytes);
    EXPECT_EQ(TrayIcons().size(), 1u);
    EXPECT_EQ(platform::GetWindowProc(Form10::Instances()[2]->hWnd()), &desktop::Module1::TrayWndProc);
}

TEST_F(TrayTest, LeftReleaseShowsTheMainWindowWithTheFocusAndAMinimizedOneInTheNormalState) {
    struct Row {
        const char* before;
        std::function<void(Form10&)> arrange;
        WindowState after;
    };
    const Row rows[] = {
        {"hidden since its load (maximized)", [](Form10&) {}, WindowState::Maximized},
        {"hidden after it was shown in the normal state",
         [](Form10& m) {
             ShowAndSettle(m);
             m.SetWindowState(WindowState::Normal);
             Settle(m);
             m.Hide();
         },
         WindowState::Normal},
        {"minimized",
         [](Form10& m) {
             ShowAndSettle(m);
             m.SetWindowState(WindowState::Minimized);
             Settle(m);
         },
         WindowState::Normal},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        Form10& main = LoadMain();
        row.arrange(main);
        probe::ProcessEventsFor(100);
        // The callback is posted to the main window as message 2025, lParam WM_LBUTTONUP.
        EXPECT_EQ(Activate(main, {QSystemTrayIcon::Trigger}), (std::vector<std::string>{"2025 0 514"}));
        Settle(main);
        EXPECT_TRUE(main.Visible());
        EXPECT_EQ(main.GetWindowState(), row.after);
        EXPECT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == WindowOf(main); }, 10000));
        TearDown();
    }
}

TEST_F(TrayTest, ADoubleClickIsTwoLeftReleasesAndOnlyShowsTheWindow) {
    Form10& main = LoadMain();
    PopupWatch popups;
    // XEmbed reports the first click of a double click, then the double click. Both releases are handled back
    // to back, before a window manager has mapped the window hidden since its load: it must still come maximized.
    EXPECT_EQ(Activate(main, {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}),
              (std::vector<std::string>{"2025 0 514", "2025 0 514"}));
    Settle(main);
    EXPECT_TRUE(main.Visible());
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
    EXPECT_TRUE(popups.menus.empty());
    EXPECT_EQ(Form10::Instances().size(), 1u);
    EXPECT_EQ(TrayIcons().size(), 1u);
}

TEST_F(TrayTest, RightReleasePopsTheTrayMenuUpAtThePointerAndClosingItChoosesNothing) {
    Form10& main = LoadMain();
    int chosen = 0;
    for (platform::Menu* item : main.mnuRight.Items()) item->Click = [&] { ++chosen; };
    QCursor::setPos(QPoint(300, 200));
    PopupWatch popups;
    EXPECT_EQ(Activate(main, {QSystemTrayIcon::Context}), (std::vector<std::string>{"2025 0 517"}));
    ASSERT_EQ(popups.menus.size(), 1u);
    EXPECT_EQ(popups.menus[0].at, QPoint(300, 200)) << "the menu's left edge at the pointer";
    EXPECT_EQ(popups.menus[0].items, (std::vector<std::string>{"显示主界面", "-", "更新", "-", "退出"}));
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(main.Visible());
}

// --- other callbacks and messages pass through the tray layer unchanged

using recorder::PlainForm;
using recorder::Seen;
std::vector<Seen>& g_seen = recorder::SeenMessages();
constexpr platform::LRESULT kBeneathResult = recorder::kResult;

TEST_F(TrayTest, OtherMouseCallbacksAndMessagesReachTheEarlierProcedureUnchanged) {
    Form10& main = LoadMain();
    PopupWatch popups;
    // The icon's middle button and other activations post nothing.
    EXPECT_TRUE(Activate(main, {QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}).empty());

    // A window with the same two layers as the main window, over a recording procedure.
    PlainForm& form = platform::Load<PlainForm>();
    recorder::InstallBeneath(form.hWnd());
    desktop::mod_restrictsize::RestrictSize(form);
    ASSERT_EQ(desktop::Module1::HookTray(form.hWnd()), &desktop::mod_restrictsize::SizeLimitWndProc);
    g_seen.clear();
    const std::vector<Seen> sent = {
        {form.hWnd(), 2025, 0, 512},  // the pointer moves over the icon
        {form.hWnd(), 2025, 0, 513},  // the left button is pressed
        {form.hWnd(), 2025, 0, 519},  // the middle button is pressed
        {form.hWnd(), 2025, 0, 0x208}, {form.hWnd(), 0x0401, 0xFFFFFFFFu, -2},
    };
    for (const Seen& s : sent) EXPECT_EQ(platform::SendMessageA(s.hwnd, s.msg, s.wParam, s.lParam), kBeneathResult);
    EXPECT_EQ(g_seen, sent);
    probe::ProcessEventsFor(100);
    EXPECT_FALSE(main.Visible());
    EXPECT_TRUE(popups.menus.empty());

    // A left release is answered by the tray layer itself and goes no further.
    g_seen.clear();
    EXPECT_EQ(platform::SendMessageA(form.hWnd(), 2025, 0, 514), 0);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(main.Visible());
}

// --- the menu items

TEST_F(TrayTest, ShowItemLeavesTheMainWindowMaximizedAndFocusedFromAnyState) {
    struct Row {
        const char* before;
        std::function<void(Form10&)> arrange;
    };
    const Row rows[] = {
        {"hidden", [](Form10& m) { m.Hide(); }},
        {"minimized", [](Form10& m) { m.SetWindowState(WindowState::Minimized); }},
        {"shown in the normal state", [](Form10& m) { m.SetWindowState(WindowState::Normal); }},
        {"shown maximized", [](Form10&) {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        Form10& main = LoadMain();
        ShowAndSettle(main);
        row.arrange(main);
        Settle(main);
        platform::seams::Choose(main.mnuShow);
        Settle(main);
        EXPECT_TRUE(main.Visible());
        EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
        EXPECT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == WindowOf(main); }, 10000));
        TearDown();
    }
}

// Receives the addresses that the desktop's handler would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }
};

TEST_F(TrayTest, UpdateItemHandsTheUpdatePageToTheDesktopsHandler) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    Form10& main = LoadMain();
    platform::seams::Choose(main.mnu_Update);
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.opened, (std::vector<std::string>{kUpdateUrl}));
    EXPECT_EQ(app::Settings().updateUrl, kUpdateUrl);
    EXPECT_FALSE(main.Visible()) << "nothing of the program is shown for it";
}

// A form outside the program that chooses "退出" from inside the message loop, as the tray menu would.
TEST_F(TrayTest, ExitItemDeletesTheIconAndUnloadsEveryWindow) {
    Form10& main = LoadMain();
    main.Show();
    platform::WebBrowser* target = nullptr;
    bool cancel = false;
    main.WebBrowser1_NewWindow2(target, cancel);
    main.WebBrowser1_NewWindow2(target, cancel);
    Form10::Instances()[1]->Hide();
    main.Hide();
    notice::ShowNoticePopup("about:blank");
    platform::Load<probe::LaterForm>([] { platform::seams::Choose(Form10::MainWindow()->mnuExit); }, 300);
    ASSERT_EQ(TrayIcons().size(), 1u);

    EXPECT_EQ(platform::RunMessageLoop(), 0);
    EXPECT_TRUE(platform::Forms().empty());
    EXPECT_TRUE(TrayIcons().empty());
    EXPECT_EQ(desktop::Module1::TrayData().uFlags, 0u);
}

// --- without a notification area

TEST_F(TrayTest, ClosingTheMainWindowHidesItOrWithoutANotificationAreaRunsTheExit) {
    Form10& main = LoadMain();
    main.Show();
    platform::WebBrowser* target = nullptr;
    bool cancel = false;
    main.WebBrowser1_NewWindow2(target, cancel);
    Form10& popup = *Form10::Instances()[1];
    probe::ProcessEventsFor(100);
    platform::SendMessageA(popup.hWnd(), platform::WM_CLOSE, 0, 0);
    EXPECT_TRUE(popup.IsLoaded());
    EXPECT_FALSE(popup.Visible()) << "a pop-up window always hides";
    const bool trayHere = platform::NotificationAreaAvailable();
    platform::SendMessageA(main.hWnd(), platform::WM_CLOSE, 0, 0);
    probe::ProcessEventsFor(100);
    if (trayHere) {
        EXPECT_TRUE(main.IsLoaded());
        EXPECT_FALSE(main.Visible());
        EXPECT_EQ(TrayIcons().size(), 1u);
    } else {
        // Nothing could bring a hidden window back: the close is 退出, every window unloads and the icon goes.
        EXPECT_TRUE(platform::Forms().empty());
        EXPECT_TRUE(TrayIcons().empty());
        EXPECT_EQ(desktop::Module1::TrayData().uFlags, 0u);
    }
}

// --- the end of the desktop session

// The tray layer itself ends the process while the message is being delivered, on the main window and on a
// pop-up window alike; nothing after the send runs.
TEST(TrayDeathTest, QueryEndSessionEndsTheProcessInsideTheTrayLayer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int window : {0, 1}) {
        SCOPED_TRACE(window == 0 ? "main window" : "pop-up window");
        EXPECT_EXIT(
            {
                Site();
                Form10& main = platform::Load<Form10>();
                main.Timer4.SetEnabled(false);
                platform::WebBrowser* target = nullptr;
                bool cancel = false;
                main.WebBrowser1_NewWindow2(target, cancel);
                platform::SendMessageA(Form10::Instances()[window]->hWnd(), platform::WM_QUERYENDSESSION, 0, 0);
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// In a real process of the program: the desktop's end of session arrives as SIGTERM.
TEST(TraySession, EndOfTheSessionEndsTheProgramAtOnceAndLeavesTheAccountFileAsItWas) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    ASSERT_TRUE(QFile::exists(program));
    fixture::Site& site = Site();
    QTemporaryDir scratch;
    QProcessEnvironment env = scratch::ChildEnvironment(scratch);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZANTORO_ENTRY_URL", QString::fromStdString(site.Http("/plain.html?session")));
    env.insert("ZANTORO_FLAG_URL", QString::fromStdString(site.Http("/flag?session")));
    const QString account = scratch.filePath("drive_c/user.dll");
    const QByteArray content = "someone\r\n\x01\x02\x03\r\n\xb1\xb1\xbe\xa9\r\n\xc9\xcf\xba\xa3\r\n1\r\n";
    {
        QFile file(account);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const struct utimbuf old { 1000000000, 1000000000 };
    ASSERT_EQ(::utime(account.toLocal8Bit().constData(), &old), 0);

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {});
    ASSERT_TRUE(child.waitForStarted());

    // The start-up sequence has read the account file once the entry page is asked for.
    auto asked = [&](const std::string& path) {
        const auto r = site.Requests();
        return std::find(r.begin(), r.end(), path) != r.end();
    };
    ASSERT_TRUE(probe::WaitUntil([&] { return asked("/plain.html?session"); }, 30000));
    // The flag page is asked for by a browser of its own, a moment later on a busy machine.
    EXPECT_TRUE(probe::WaitUntil([&] { return asked("/flag?session"); }, 30000));

    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(5000)) << "the program must end at once";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    QFile file(account);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
    struct stat after {};
    ASSERT_EQ(::stat(account.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_mtime, old.modtime);
    EXPECT_FALSE(QFile::exists(scratch.filePath("boxes.txt"))) << "nothing was shown on the way out";
    EXPECT_FALSE(QFile::exists(scratch.filePath("data/zantoro/zantoro/browser/zantoro.lock")))
        << "the instance lock was given back";
}

}  // namespace

#include "test_tray.moc"
