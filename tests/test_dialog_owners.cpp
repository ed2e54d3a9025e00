// Whose the dialogs are: the settings dialog, the message boxes and the browser's security prompts belong to the
// window that opened them. Each is transient for that window, so that the window manager keeps the two together,
// is centred on it, and is typed as a dialog that asks for no minimise or maximise function. Headless through
// Qt's own record of the windows; under tests/under_x.sh also through the properties the window manager reads
// (xprop), and through what openbox then does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>

#include "account/form1.h"
#include "app/fixed_settings.h"
#include "app/form10.h"
#include "desktop/module1.h"
#include "platform/browser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/desktop_probe.h"
#include "tests/support/program_site.h"
#include "tests/support/test_form.h"

namespace {

using app::Form10;
using platform::WindowState;

QWidget* WindowOf(const platform::Form& form) { return platform::seams::WidgetOf(form.hWnd()); }

// A plain window of the program whose timer runs what a test gives it, as one of its handlers.
class OwnerForm : public platform::Form {
public:
    OwnerForm() : platform::Form(Options()), Handler(*this, 60000, false) {
        Handler.OnTimer = [this] {
            if (OnHandler) OnHandler();
        };
    }
    platform::Timer Handler;
    std::function<void()> OnHandler;

private:
    // 300 × 200 pixels.
    static platform::FormOptions Options() { return probe::TestFormOptions("OwnerForm", "owner", 4500, 3000); }
};

// Shows the window in the normal state, at its smallest where it has limits (the work area then holds it), in one
// corner or the middle of the work area, and waits until the window manager has put it there.
enum class Corner { TopLeft, Middle, BottomRight };
void PlaceAndShow(platform::Form& form, Corner corner) {
    QWidget* window = WindowOf(form);
    form.Show();
    if (form.GetWindowState() != WindowState::Normal) form.SetWindowState(WindowState::Normal);
    if (!window->minimumSize().isEmpty()) window->resize(window->minimumSize());
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry().adjusted(20, 20, -20, -20);
    const QMargins frame = deskprobe::Frame(*window);
    const QSize outer = window->size().grownBy(frame);
    const QPoint size(outer.width(), outer.height());
    window->move(corner == Corner::TopLeft  ? area.topLeft()
                 : corner == Corner::Middle ? area.center() - size / 2
                                            : area.bottomRight() - size);
    deskprobe::SettledFrameGeometry(*window);
}

void MakeActive(platform::Form& form) {
    QWidget* window = WindowOf(form);
    if (deskprobe::UnderWindowManager())
        deskprobe::Xdotool({"windowactivate", "--sync", deskprobe::WindowId(*window)});
    else
        form.SetFocus();
    ASSERT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == window; }, 10000));
}

// What a dialog was like once it was on screen.
struct Seen {
    bool shown = false;
    QWindow* transientParent = nullptr;
    QRect frame;
    deskprobe::WindowHints hints;
};

// Runs open, which shows a dialog and may return only once it is closed; once the window that find returns is on
// screen (framed and settled under a window manager), records it, runs then with it, and closes it with close.
Seen WhileShown(const std::function<QWidget*()>& find, const std::function<void()>& open,
                const std::function<void(QWidget&)>& close, const std::function<void(QWidget&)>& then = {}) {
    Seen seen;
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = find();
        if (!window || !window->isVisible()) return;
        poll.stop();
        seen.shown = deskprobe::WaitUntilFramed(*window);
        seen.frame = deskprobe::SettledFrameGeometry(*window);
        seen.transientParent = window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
        if (deskprobe::UnderWindowManager()) seen.hints = deskprobe::HintsOf(*window);
        if (then) then(*window);
        close(*window);
        done = true;
    });
    poll.start();
    open();
    EXPECT_TRUE(probe::WaitUntil([&] { return done; }, 15000)) << "the dialog came on screen";
    poll.stop();
    return seen;
}

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Belongs to owner: transient for its window, centred on it, a dialog asking for no minimise or maximise.
void ExpectOwnedBy(const Seen& seen, const platform::Form& owner) {
    ASSERT_TRUE(seen.shown);
    QWidget* ownerWindow = WindowOf(owner);
    EXPECT_EQ(seen.transientParent, ownerWindow->windowHandle()) << "transient for its owner";
    const QRect around = ownerWindow->frameGeometry();
    EXPECT_LE((seen.frame.center() - around.center()).manhattanLength(), 4)
        << "centred on its owner: " << Text(seen.frame) << " on " << Text(around);
    if (!deskprobe::UnderWindowManager()) return;
    const deskprobe::WindowHints& h = seen.hints;
    EXPECT_EQ(h.transientFor, deskprobe::WindowId(*ownerWindow)) << "WM_TRANSIENT_FOR";
    ASSERT_FALSE(h.types.isEmpty());
    EXPECT_EQ(h.types.front(), QStringLiteral("DIALOG"));
    EXPECT_TRUE(h.motif) << "without the hints the window manager offers every function";
    EXPECT_FALSE(h.minimizeFunction);
    EXPECT_FALSE(h.maximizeFunction);
    EXPECT_FALSE(h.minimizeButton);
    EXPECT_FALSE(h.maximizeButton);
    EXPECT_TRUE(h.closeFunction) << "the close box stays";
}

class DialogOwners : public ::testing::Test {
protected:
    void SetUp() override {
        programsite::Site();
        platform::SetPromptSite(app::Settings().Site());
        platform::seams::SetMessageBoxHook(nullptr);  // real boxes: their windows are what is tested
    }
    void TearDown() override {
        if (desktop::Module1::TrayData().uFlags != 0) desktop::Module1::RemoveTrayIcon();
        programsite::UnloadEverything();
        probe::ProcessEventsFor(100);
    }
};

QWidget* OpenMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return w;
    return nullptr;
}
void PressOk(QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click(); }

TEST_F(DialogOwners, AMessageBoxBelongsToTheFormWhoseHandlerShowsItOrElseToTheActiveForm) {
    struct Row {
        const char* what;
        int shownBy;  // the form whose handler shows the box, -1: shown outside every handler
        int active;
        int owner;
    };
    // Form 2 is loaded and hidden: a box of its handler must not vanish with it.
    const Row rows[] = {
        {"the handler of a form behind the active one", 1, 0, 1},
        {"no handler runs", -1, 0, 0},
        {"the handler of a hidden form", 2, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OwnerForm* forms[] = {&platform::Load<OwnerForm>(), &platform::Load<OwnerForm>(), &platform::Load<OwnerForm>()};
        PlaceAndShow(*forms[0], Corner::TopLeft);
        PlaceAndShow(*forms[1], Corner::BottomRight);
        MakeActive(*forms[row.active]);
        auto show = [] { platform::MsgBox("设置成功！"); };
        std::function<void()> open = show;
        if (row.shownBy >= 0) {
            forms[row.shownBy]->OnHandler = show;
            open = [&] { platform::seams::Tick(forms[row.shownBy]->Handler); };
        }
        ExpectOwnedBy(WhileShown(OpenMessageBox, open, PressOk), *forms[row.owner]);
        TearDown();
    }
}

account::Form1* OpenSettingsDialog() {
    for (platform::Form* form : platform::Forms())
        if (auto* dialog = dynamic_cast<account::Form1*>(form)) return dialog;
    return nullptr;
}
QWidget* SettingsDialogWindow() {
    account::Form1* dialog = OpenSettingsDialog();
    return dialog ? WindowOf(*dialog) : nullptr;
}
void UnloadSettingsDialog(QWidget&) {
    if (account::Form1* dialog = OpenSettingsDialog()) platform::Unload(*dialog);
}

// The settings dialog keeps its fixed size, and the window manager is told so.
void ExpectFixedSize(QWidget& dialog) {
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    if (!deskprobe::UnderWindowManager()) return;
    const deskprobe::WindowHints hints = deskprobe::HintsOf(dialog);
    EXPECT_FALSE(hints.minimumSize.isEmpty());
    EXPECT_EQ(hints.minimumSize, hints.maximumSize);
}

// A press on the button's window, as a click comes: its handler runs as the form's.
void Press(platform::CommandButton& button) {
    platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    platform::SendNotifyMessageA(button.hWnd(), platform::WM_LBUTTONUP, 0, 0);
}

TEST_F(DialogOwners, TheSettingsDialogBelongsToTheWindowWhoseButtonOpensIt) {
    for (bool fromMain : {true, false}) {
        SCOPED_TRACE(fromMain ? "the main window's settings button" : "another window's handler");
        Form10& main = platform::Load<Form10>();
        main.Timer4.SetEnabled(false);
        PlaceAndShow(main, Corner::TopLeft);
        OwnerForm& other = platform::Load<OwnerForm>();
        PlaceAndShow(other, Corner::Middle);  // where the larger dialog has room around it
        // The active window is not the point: it is the other one.
        MakeActive(fromMain ? static_cast<platform::Form&>(other) : main);
        other.OnHandler = [] { account::ShowSettingsDialog(); };
        auto open = [&] {
            if (fromMain)
                Press(main.Command1);
            else
                platform::seams::Tick(other.Handler);
        };
        bool fixed = false;
        const Seen seen = WhileShown(SettingsDialogWindow, open, UnloadSettingsDialog, [&](QWidget& dialog) {
            ExpectFixedSize(dialog);
            fixed = true;
        });
        EXPECT_TRUE(fixed);
        ExpectOwnedBy(seen, fromMain ? static_cast<platform::Form&>(main) : other);
        TearDown();
    }
}

// The window manager keeps an owned dialog with its owner: minimising the dialog minimises the owner with it, and
// the two come back together.
TEST_F(DialogOwners, TheWindowManagerNeverMinimisesTheSettingsDialogAlone) {
    if (!deskprobe::UnderWindowManager()) GTEST_SKIP() << "needs the window manager of tests/under_x.sh";
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    PlaceAndShow(main, Corner::TopLeft);
    QWidget* mainWindow = WindowOf(main);
    bool together = false, back = false;
    WhileShown(
        SettingsDialogWindow, [&] { Press(main.Command1); }, UnloadSettingsDialog,
        [&](QWidget& dialog) {
            deskprobe::Xdotool({"windowminimize", "--sync", deskprobe::WindowId(dialog)});
            together = probe::WaitUntil([&] { return mainWindow->isMinimized(); }, 5000);
            deskprobe::Xdotool({"windowactivate", deskprobe::WindowId(dialog)});
            back = probe::WaitUntil([&] { return !mainWindow->isMinimized() && !dialog.isMinimized(); }, 5000);
        });
    EXPECT_TRUE(together) << "the main window went with its dialog";
    EXPECT_TRUE(back) << "both came back";
}

// --- the security prompts

platform::HWND FindPrompt() { return platform::FindWindowA(nullptr, "安全警报"); }
QWidget* PromptWindow() { return platform::seams::WidgetOf(FindPrompt()); }
void RefusePrompt(QWidget&) {
    const platform::HWND no = platform::FindWindowExA(FindPrompt(), 0, "Button", "否(&N)");
    platform::SendNotifyMessageA(no, platform::WM_LBUTTONDOWN, 0, 0);
    platform::SendNotifyMessageA(no, platform::WM_LBUTTONUP, 0, 0);
}

TEST_F(DialogOwners, ASecurityPromptBelongsToTheWindowWhosePageAsks) {
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "a pop-up's page" : "the main window's page");
        Form10& main = platform::Load<Form10>();
        platform::WebBrowser* target = nullptr;
        bool cancel = false;
        main.WebBrowser1_NewWindow2(target, cancel);
        Form10& other = *Form10::Instances()[1];
        // The watchers would answer the prompt before it is looked at.
        for (Form10* form : {&main, &other})
            for (platform::Timer* timer : {&form->Timer4, &form->Timer1, &form->Timer2}) timer->SetEnabled(false);
        PlaceAndShow(main, Corner::TopLeft);
        PlaceAndShow(other, Corner::BottomRight);
        MakeActive(popup ? main : other);  // the active window is not the point
        Form10& asks = popup ? other : main;
        const Seen seen = WhileShown(
            PromptWindow, [&] { asks.WebBrowser1.Navigate(programsite::Site().Https("/plain.html")); }, RefusePrompt);
        ExpectOwnedBy(seen, asks);
        EXPECT_TRUE(probe::WaitUntil([] { return FindPrompt() == 0; }, 5000));
        TearDown();
    }
}

}  // namespace
