// What the window manager and the notification area decide, on a real X server with openbox and a tray host
// (tests/under_x.sh starts them): the window manager's close key, real clicks on the real tray icon, the
// maximised start, pop-up windows and the modal settings dialog, seen through what the window manager reports.
// Offscreen there is no window manager, and these tests skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "account/form1.h"
#include "app/form10.h"
#include "desktop/module1.h"
#include "platform/compositor.h"
#include "platform/forms.h"
#include "platform/notify_icon.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/desktop_probe.h"
#include "tests/support/program_site.h"
#include "tests/support/scratch_dirs.h"

namespace {

using account::Form1;
using app::Form10;
using platform::WindowState;

QWidget* WindowOf(const platform::Form& form) { return platform::seams::WidgetOf(form.hWnd()); }

// X's pixels: the program's are larger by the scale factor.
QPoint DevicePoint(const QWidget& window, QPointF logicalGlobal) {
    const qreal ratio = window.devicePixelRatioF();
    return {qRound(logicalGlobal.x() * ratio), qRound(logicalGlobal.y() * ratio)};
}

void ClickAt(QPoint device, int clicks = 1) {
    QStringList args{"mousemove", QString::number(device.x()), QString::number(device.y()), "click"};
    if (clicks > 1)
        args << "--repeat" << QString::number(clicks) << "--delay"
             << "120";
    args << "1";
    deskprobe::Xdotool(args);
}

void ClickOn(const QWidget& widget) {
    ClickAt(DevicePoint(*widget.window(), widget.mapToGlobal(QRectF(widget.rect()).center())));
}

// The window the window manager made active.
QString ActiveWindow() { return deskprobe::Xdotool({"getactivewindow"}); }

// The windows the window manager lists for taskbars (a hidden window has left the list); id as xdotool gives it.
bool OnTheTaskbar(const QString& windowId) {
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_CLIENT_LIST"});
    xprop.waitForFinished(5000);
    const QString list = QString::fromLatin1(xprop.readAllStandardOutput());
    return list.contains(QRegularExpression(QStringLiteral("0x%1\\b").arg(windowId.toULongLong(), 0, 16)));
}
bool OnTheTaskbar(const QWidget& window) { return OnTheTaskbar(deskprobe::WindowId(window)); }

// Closes the active window as a person does, by the window manager's close key.
void CloseActiveWindowWithTheKeyboard() { deskprobe::Xdotool({"key", "--clearmodifiers", "alt+F4"}); }

// Makes window the active one, as a click on it would, and waits until the window manager and Qt agree.
void Activate(const QWidget& window) {
    deskprobe::Xdotool({"windowactivate", "--sync", deskprobe::WindowId(window)});
    EXPECT_TRUE(probe::WaitUntil(
        [&] { return ActiveWindow() == deskprobe::WindowId(window) && window.isActiveWindow(); }, 5000));
}

QSystemTrayIcon* TrayIcon() {
    const auto icons = qApp->findChildren<QSystemTrayIcon*>();
    return icons.size() == 1 ? icons.front() : nullptr;
}

// The tray icon's middle, once it has docked in the notification area: an icon not docked yet reports its
// own window at the screen's origin.
QPoint TrayIconPoint(const QWidget& anyWindow) {
    QSystemTrayIcon* icon = nullptr;
    QRect last;
    QElapsedTimer still;
    still.start();
    const bool docked = probe::WaitUntil(
        [&] {
            icon = TrayIcon();
            const QRect now = icon ? icon->geometry() : QRect();
            if (now != last) last = now, still.start();
            return !now.isEmpty() && now.topLeft() != QPoint(0, 0) && still.elapsed() > 300;
        },
        10000);
    EXPECT_TRUE(docked) << "the icon docks in the tray host";
    return DevicePoint(anyWindow, QRectF(last).center());
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!deskprobe::UnderWindowManager()) GTEST_SKIP() << "needs the window manager of tests/under_x.sh";
        programsite::Site();
    }
    void TearDown() override {
        if (desktop::Module1::TrayData().uFlags != 0) desktop::Module1::RemoveTrayIcon();
        programsite::UnloadEverything();
        probe::ProcessEventsFor(200);
    }

    // The main window as Main opens it, the start-up sequence held back.
    Form10& OpenMain() {
        Form10& main = platform::Load<Form10>();
        main.Timer4.SetEnabled(false);
        main.Show();
        EXPECT_TRUE(deskprobe::WaitUntilFramed(*WindowOf(main)));
        deskprobe::SettledFrameGeometry(*WindowOf(main));
        return main;
    }

    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // A maximized window, frame and title included, lies on the work area and covers it, however large its
    // design size. A pixel either way is the rounding of the screen's pixels to the program's at a scale.
    static ::testing::AssertionResult FillsTheWorkArea(const QRect& outer) {
        const QRect area = WorkArea();
        const bool fits = area.adjusted(-1, -1, 1, 1).contains(outer) && outer.width() >= area.width() - 1 &&
                          outer.height() >= area.height() - 1;
        auto text = [](const QRect& r) {
            return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height());
        };
        return (fits ? ::testing::AssertionSuccess() : ::testing::AssertionFailure())
               << "outer " << text(outer) << ", work area " << text(area);
    }
};

TEST_F(DesktopTest, TheMaximisedStartFillsTheWorkAreaAndNoMore) {
    Form10& main = OpenMain();
    QWidget* window = WindowOf(main);
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
    const QRect outer = deskprobe::SettledFrameGeometry(*window);
    EXPECT_TRUE(FillsTheWorkArea(outer));
    EXPECT_EQ(ActiveWindow(), deskprobe::WindowId(*window));
}

// From the show on: the size the window had when it was first painted, and how often its native window was made
// again (an unmap and map on the screen).
class FirstShowWatch : public QObject {
public:
    explicit FirstShowWatch(QWidget& window) : window_(window) { window.installEventFilter(this); }
    QSize firstPainted;
    int nativeWindowsMade = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != &window_) return false;
        if (event->type() == QEvent::Paint && firstPainted.isEmpty()) firstPainted = window_.size();
        if (event->type() == QEvent::WinIdChange) ++nativeWindowsMade;
        return false;
    }

private:
    QWidget& window_;
};

// On the OpenGL path the first frame is drawn at the size the window's drawable was bound at: it must be the
// maximized size already, and the browser's view, which comes after that frame, must not make the window anew.
TEST_F(DesktopTest, TheMaximisedStartDrawsItsFirstFrameAtTheSizeItKeepsInTheWindowItKeeps) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.WebBrowser1.Navigate("about:blank");
    QWidget* window = WindowOf(main);
    FirstShowWatch watch(*window);
    ASSERT_TRUE(window->windowHandle()) << "made with the form, for the browser's OpenGL child";
    const QSize madeAt = window->windowHandle()->size();
    main.Show();
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    deskprobe::SettledFrameGeometry(*window);
    EXPECT_TRUE(probe::WaitUntil([&] { return main.WebBrowser1.HasPage(); }, 10000));
    probe::ProcessEventsFor(500);
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
    if (platform::ActiveCompositor() == platform::Compositor::OpenGL) {
        EXPECT_EQ(madeAt, window->size()) << "the size its drawable was bound at";
    }
    EXPECT_EQ(watch.firstPainted, window->size());
    EXPECT_EQ(watch.nativeWindowsMade, 0);
}

TEST_F(DesktopTest, TheCloseKeyHidesTheMainWindowAndTheTrayIconBringsItBackAsItWas) {
    if (!deskprobe::HasTrayHost()) GTEST_SKIP() << "needs a notification area";
    for (WindowState state : {WindowState::Maximized, WindowState::Normal}) {
        SCOPED_TRACE(state == WindowState::Maximized ? "maximized" : "normal");
        Form10& main = OpenMain();
        QWidget* window = WindowOf(main);
        main.SetWindowState(state);
        // In the normal state at its smallest, which the work area always holds.
        if (state == WindowState::Normal) window->resize(window->minimumSize());
        const QRect before = deskprobe::SettledFrameGeometry(*window);
        Activate(*window);
        CloseActiveWindowWithTheKeyboard();
        ASSERT_TRUE(probe::WaitUntil([&] { return !main.Visible(); }, 5000)) << "the close key hides it";
        EXPECT_TRUE(main.IsLoaded());
        EXPECT_TRUE(probe::WaitUntil([&] { return !OnTheTaskbar(*window); }, 5000)) << "its taskbar button goes";

        ClickAt(TrayIconPoint(*window));
        ASSERT_TRUE(probe::WaitUntil([&] { return main.Visible(); }, 5000)) << "the icon brings it back";
        ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
        // Where it was, as large as it was. Openbox may place a window that it maps again a few pixels off, and at
        // a scale of 2 its one-pixel border is half a pixel of the program's, rounded either way.
        const QRect after = deskprobe::SettledFrameGeometry(*window);
        EXPECT_LE(std::abs(after.width() - before.width()) + std::abs(after.height() - before.height()), 2);
        EXPECT_LE((after.topLeft() - before.topLeft()).manhattanLength(), 6);
        EXPECT_EQ(main.GetWindowState(), state);
        EXPECT_TRUE(probe::WaitUntil([&] { return ActiveWindow() == deskprobe::WindowId(*window); }, 10000))
            << "with the focus";
        TearDown();
    }
}

TEST_F(DesktopTest, ADoubleClickOnTheIconShowsTheHiddenWindowMaximizedAndNothingElse) {
    if (!deskprobe::HasTrayHost()) GTEST_SKIP() << "needs a notification area";
    // Hidden since its load, as after the start-up: the window is mapped while the clicks come. (The two releases
    // handled back to back before the map, where the state used to get lost, are test_tray's.)
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    QWidget* window = WindowOf(main);
    ClickAt(TrayIconPoint(*window), 2);
    ASSERT_TRUE(probe::WaitUntil([&] { return main.Visible(); }, 5000));
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    const QRect outer = deskprobe::SettledFrameGeometry(*window);
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
    EXPECT_TRUE(FillsTheWorkArea(outer));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu";
    EXPECT_EQ(Form10::Instances().size(), 1u);
}

// A tray host of the test's own on the desktop that has none, ended by the test.
class OwnTrayHost {
public:
    OwnTrayHost() {
        host_.start(QStringLiteral("trayer"), {"--edge", "bottom", "--align", "right", "--widthtype", "request",
                                               "--height", "28", "--SetDockType", "true", "--transparent", "false"});
        host_.waitForStarted();
    }
    ~OwnTrayHost() { Stop(); }
    void Stop() {
        if (host_.state() == QProcess::NotRunning) return;
        host_.terminate();
        if (!host_.waitForFinished(5000)) host_.kill(), host_.waitForFinished();
    }

private:
    QProcess host_;
};

TEST_F(DesktopTest, WithoutANotificationAreaTheCloseKeyEndsTheProgramAndWithOneThatCameItHides) {
    if (deskprobe::HasTrayHost()) GTEST_SKIP() << "needs a desktop without a notification area";
    Form10& main = OpenMain();
    QWidget* window = WindowOf(main);
    ASSERT_FALSE(platform::NotificationAreaAvailable());

    // A notification area that comes after the start counts at the close.
    OwnTrayHost host;
    ASSERT_TRUE(probe::WaitUntil([] { return platform::NotificationAreaAvailable(); }, 10000));
    // Once the icon has docked the new panel is settled, and the window manager's activation stays where it is put.
    const QPoint icon = TrayIconPoint(*window);
    Activate(*window);
    CloseActiveWindowWithTheKeyboard();
    ASSERT_TRUE(probe::WaitUntil([&] { return !main.Visible(); }, 10000)) << "the close key hides it";
    EXPECT_TRUE(main.IsLoaded());
    ClickAt(icon);
    ASSERT_TRUE(probe::WaitUntil([&] { return main.Visible(); }, 5000)) << "the icon, docked late, brings it back";

    // One that goes counts too: the close is then the exit, as 退出 is.
    host.Stop();
    ASSERT_TRUE(probe::WaitUntil([] { return !platform::NotificationAreaAvailable(); }, 10000));
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    // The close key acts on the window manager's active window; Qt's own idea of it may lag once the host has gone.
    deskprobe::Xdotool({"windowactivate", "--sync", deskprobe::WindowId(*window)});
    ASSERT_TRUE(probe::WaitUntil([&] { return ActiveWindow() == deskprobe::WindowId(*window); }, 5000));
    CloseActiveWindowWithTheKeyboard();
    EXPECT_TRUE(probe::WaitUntil([] { return platform::Forms().empty(); }, 5000)) << "every window unloads";
    EXPECT_TRUE(qApp->findChildren<QSystemTrayIcon*>().isEmpty()) << "and the icon goes";
    EXPECT_EQ(desktop::Module1::TrayData().uFlags, 0u);
}

// The program in a process of its own, closed as a person closes it: without a notification area the process ends
// as after 退出, with one it runs on with its window hidden.
TEST_F(DesktopTest, TheProgramsCloseKeyEndsItWithoutANotificationAreaAndHidesItWithOne) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    ASSERT_TRUE(QFile::exists(program));
    fixture::Site& site = programsite::Site();
    QTemporaryDir scratch;
    QProcessEnvironment env = scratch::ChildEnvironment(scratch);
    env.insert("ZANTORO_ENTRY_URL", QString::fromStdString(site.Http("/plain.html?closed")));
    env.insert("ZANTORO_FLAG_URL", QString::fromStdString(site.Http("/flag?closed")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {});
    ASSERT_TRUE(child.waitForStarted());
    const QString pid = QString::number(child.processId());

    // The main window opens active, as the program shows it.
    QString mainWindow;
    auto activeWindowOfTheProgram = [&] {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), {"getactivewindow", "getwindowpid"});
        tool.waitForFinished(5000);
        if (QString::fromUtf8(tool.readAllStandardOutput()).trimmed() != pid) return false;
        mainWindow = ActiveWindow();
        return true;
    };
    ASSERT_TRUE(probe::WaitUntil(activeWindowOfTheProgram, 30000)) << "the program's window comes up";
    ASSERT_TRUE(probe::WaitUntil(
        [&] {
            const auto r = site.Requests();
            return std::find(r.begin(), r.end(), "/plain.html?closed") != r.end();
        },
        30000))
        << "the start-up sequence has run";
    const QString lock = scratch.filePath("data/zantoro/zantoro/browser/zantoro.lock");
    ASSERT_TRUE(QFile::exists(lock)) << "the running program holds the instance lock";
    CloseActiveWindowWithTheKeyboard();

    if (deskprobe::HasTrayHost()) {
        EXPECT_TRUE(probe::WaitUntil([&] { return !OnTheTaskbar(mainWindow); }, 10000)) << "the window hides";
        probe::ProcessEventsFor(1000);
        EXPECT_EQ(child.state(), QProcess::Running) << "and the program runs on in the notification area";
        child.terminate();  // the end of the session
        EXPECT_TRUE(child.waitForFinished(20000));
    } else {
        EXPECT_TRUE(child.waitForFinished(20000)) << "the program ends";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(scratch.filePath("boxes.txt"))) << "nothing was shown on the way out";
        EXPECT_FALSE(QFile::exists(lock)) << "the instance lock is given back";
    }
    if (child.state() != QProcess::NotRunning) child.kill(), child.waitForFinished();
}

TEST_F(DesktopTest, APopUpWindowOpensMaximisedAndActiveAndTheCloseKeyHidesOnlyIt) {
    Form10& main = OpenMain();
    ASSERT_EQ(main.GetWindowState(), WindowState::Maximized);
    platform::WebBrowser* target = nullptr;
    bool cancel = false;
    main.WebBrowser1_NewWindow2(target, cancel);
    ASSERT_EQ(Form10::Instances().size(), 2u);
    Form10& popup = *Form10::Instances()[1];
    QWidget* window = WindowOf(popup);
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    const QRect outer = deskprobe::SettledFrameGeometry(*window);
    EXPECT_EQ(popup.GetWindowState(), WindowState::Maximized);
    EXPECT_TRUE(FillsTheWorkArea(outer));
    EXPECT_TRUE(probe::WaitUntil([&] { return ActiveWindow() == deskprobe::WindowId(*window); }, 10000));
    EXPECT_TRUE(OnTheTaskbar(*window));
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized) << "beneath the pop-up";

    Activate(*window);
    CloseActiveWindowWithTheKeyboard();
    ASSERT_TRUE(probe::WaitUntil([&] { return !popup.Visible(); }, 5000));
    EXPECT_TRUE(popup.IsLoaded());
    EXPECT_TRUE(main.Visible());
    deskprobe::SettledFrameGeometry(*WindowOf(main));
    EXPECT_EQ(main.GetWindowState(), WindowState::Maximized);
    EXPECT_EQ(qApp->findChildren<QSystemTrayIcon*>().size(), 1);
}

Form1* OpenDialog() {
    for (platform::Form* form : platform::Forms())
        if (auto* dialog = dynamic_cast<Form1*>(form)) return dialog;
    return nullptr;
}

TEST_F(DesktopTest, TheSettingsButtonOpensTheDialogCentredActiveAndModal) {
    Form10& main = OpenMain();
    QWidget* mainWindow = WindowOf(main);
    main.SetWindowState(WindowState::Normal);
    const QRect owner = deskprobe::SettledFrameGeometry(*mainWindow);
    bool checked = false, closed = false;
    int entryPageClicks = 0;
    main.Command2.Click = [&] { ++entryPageClicks; };
    // Runs inside the dialog's modal loop, which the real click below opens.
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form1* dialog = OpenDialog();
        if (!dialog || checked) return;
        checked = true;
        watch.stop();
        QWidget* window = WindowOf(*dialog);
        ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
        const QRect outer = deskprobe::SettledFrameGeometry(*window);
        EXPECT_LE((outer.center() - owner.center()).manhattanLength(), 4) << "centred on the main window";
        EXPECT_TRUE(probe::WaitUntil([&] { return ActiveWindow() == deskprobe::WindowId(*window); }, 10000));
        // A real click on the main window's button reaches nothing while the dialog is up.
        ClickOn(*platform::seams::WidgetOf(main.Command2.hWnd()));
        probe::ProcessEventsFor(300);
        EXPECT_EQ(entryPageClicks, 0);
        EXPECT_EQ(ActiveWindow(), deskprobe::WindowId(*window)) << "the dialog keeps the focus";
        CloseActiveWindowWithTheKeyboard();
        closed = probe::WaitUntil([] { return OpenDialog() == nullptr; }, 5000);
        if (Form1* still = OpenDialog()) platform::Unload(*still);
    });
    watch.start();
    ClickOn(*platform::seams::WidgetOf(main.Command1.hWnd()));
    EXPECT_TRUE(probe::WaitUntil([&] { return checked; }, 10000)) << "the settings button opens the dialog";
    probe::ProcessEventsFor(200);
    EXPECT_TRUE(closed) << "the close key closes the dialog";
    // Afterwards the main window takes clicks again.
    ClickOn(*platform::seams::WidgetOf(main.Command2.hWnd()));
    EXPECT_TRUE(probe::WaitUntil([&] { return entryPageClicks == 1; }, 10000));
}

}  // namespace
