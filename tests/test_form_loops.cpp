// Forms: modal Show and its nested loop, and a form unloaded while its own code or loop runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/forms_fixture.h"

using namespace platform;
using namespace platform::seams;
using namespace formtest;

namespace {

// --- modal show

TEST_F(Forms_, ModalShowRunsANestedLoopWhileOtherTimersTick) {
    EventForm& main = Load<EventForm>("main");
    main.Show();
    EventForm& dialog = Load<EventForm>("dialog");
    Timer ticker(main, 5, true);
    int ticks = 0;
    ticker.OnTimer = [&] {
        ++ticks;
        if (ticks == 5) Unload(dialog);
    };
    dialog.Show(true);
    // Returns only once the dialog is gone, and the other form's timer ticked meanwhile.
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(dialog.IsLoaded());

    EventForm& second = Load<EventForm>("second");
    int more = 0;
    ticker.OnTimer = [&] {
        if (++more == 3) second.Hide();
    };
    second.Show(true);
    EXPECT_EQ(more, 3);
    EXPECT_TRUE(second.IsLoaded());  // hidden, not unloaded
    EXPECT_EQ(WidgetOf(second.hWnd())->windowModality(), Qt::ApplicationModal);
    second.Show();
    EXPECT_EQ(WidgetOf(second.hWnd())->windowModality(), Qt::NonModal);
}

// --- unloading while the form's own code runs

// Every kind of code of a form that the layer runs, each calling `body`, which yields.
class YieldingForm : public EventForm {
public:
    explicit YieldingForm(bool* destroyed)
        : EventForm("yielding", destroyed),
          Button(*this, Twips{0, 0, 1200, 400}, "b"),
          Ticker(*this, 60000, false),
          File(*this, "File", false),
          Item(File, "item") {
        Button.Click = [this] { body(); };
        Ticker.OnTimer = [this] { body(); };
        Item.Click = [this] { body(); };
    }
    CommandButton Button;
    Timer Ticker;
    Menu File;
    Menu Item;
    std::function<void()> body;
};

std::function<void()> g_procBody;
constexpr UINT kYieldMessage = 0x0401;  // a message of the program's own
LRESULT YieldingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kYieldMessage) return Form::DefaultProc(hwnd, msg, wParam, lParam);
    g_procBody();
    return 0;
}

// Something else unloads the form while its code yields (the tray's exit, a slide-out timer): the code goes on
// with a live object that says it is unloaded, and the object goes once that code has returned.
TEST_F(Forms_, AFormUnloadedWhileItsOwnCodeYieldsStaysUntilThatCodeReturns) {
    struct Row {
        const char* runs;
        std::function<void(YieldingForm&)> start;
    };
    const Row rows[] = {
        {"its timer's tick", [](YieldingForm& f) { platform::seams::Tick(f.Ticker); }},
        {"its menu item", [](YieldingForm& f) { platform::seams::Choose(f.Item); }},
        {"its button", [](YieldingForm& f) { qobject_cast<QPushButton*>(WidgetOf(f.Button.hWnd()))->click(); }},
        {"its window procedure",
         [](YieldingForm& f) {
             SetWindowLongA(f.hWnd(), GWL_WNDPROC, &YieldingProc);
             SendMessageA(f.hWnd(), kYieldMessage, 0, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.runs);
        bool destroyed = false;
        YieldingForm& form = Load<YieldingForm>(&destroyed);
        form.Show();
        struct {
            bool ran = false, loaded = true, destroyed = true;
        } after;
        form.body = [&] {
            QTimer::singleShot(0, [&form] { Unload(form); });
            DoEvents();
            DoEvents();
            after.ran = true;
            after.loaded = form.IsLoaded();
            after.destroyed = destroyed;
            form.events.push_back("after the yield");  // the object is still there to be written
        };
        g_procBody = form.body;
        row.start(form);
        EXPECT_TRUE(after.ran);
        EXPECT_FALSE(after.loaded);
        EXPECT_FALSE(after.destroyed);
        EXPECT_TRUE(Forms().empty());
        EXPECT_TRUE(probe::WaitUntil([&] { return destroyed; }, 10000)) << "released once the code returned";
    }
}

// The form's own modal loop ends with its unloading; the object outlives the Show that ran the loop.
TEST_F(Forms_, AFormUnloadedInItsOwnModalLoopOutlivesTheShow) {
    bool destroyed = false;
    EventForm& dialog = Load<EventForm>("modal", &destroyed);
    QTimer::singleShot(0, [&] { Unload(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_EQ(dialog.events.back(), "unload");
    EXPECT_TRUE(probe::WaitUntil([&] { return destroyed; }, 10000));
}

}  // namespace
