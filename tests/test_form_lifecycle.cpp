// Forms: loading and unloading, the loaded forms, the close box, the end of the message loop, Resize and LostFocus.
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

// --- lifecycle

TEST_F(Forms_, LoadAndUnloadKeepTheLoadedFormsInLoadOrder) {
    bool destroyed = false;
    EventForm& a = Load<EventForm>("a", &destroyed);
    EventForm& b = Load<EventForm>("b");
    EXPECT_EQ(a.events, std::vector<std::string>{"load"});
    EXPECT_EQ(Forms(), (std::vector<Form*>{&a, &b}));
    EXPECT_EQ(FormFromHandle(b.hWnd()), &b);
    EXPECT_TRUE(IsWindow(a.hWnd()));
    EXPECT_EQ(GetClassNameA(a.hWnd()), "TestForm");

    // The handle is copied first, because the checks after the unload need the value the form had
    // while it was loaded.
    const HWND ha = a.hWnd();
    Unload(a);
    // The number after "query" is the unload mode: 1 for a call to Unload, 0 for the close box.
    EXPECT_EQ(a.events, (std::vector<std::string>{"load", "query 1", "unload"}));
    EXPECT_EQ(Forms(), std::vector<Form*>{&b});
    EXPECT_EQ(FormFromHandle(ha), nullptr);
    EXPECT_FALSE(IsWindow(ha));
    EXPECT_EQ(FindWindowA(nullptr, "a"), 0u);
    // The object outlives the call (Unload usually runs in the form's own handler) and goes afterwards.
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(a.IsLoaded());
    Unload(a);  // an unloaded form: nothing happens
    EXPECT_EQ(Count(a.events, "unload"), 1u);
    // Deferred deletes are not run by ordinary event processing outside a running loop, so they
    // are sent explicitly here; nullptr means for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(destroyed);

    // Handles are never reused within a run.
    EventForm& c = Load<EventForm>("c");
    EXPECT_NE(c.hWnd(), ha);
}

TEST_F(Forms_, EitherEventCancelsTheUnload) {
    EventForm& form = Load<EventForm>();
    form.Show();
    form.cancelQuery = 1;
    Unload(form);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_EQ(Count(form.events, "unload"), 0u);  // QueryUnload cancelled: Unload never ran
    form.cancelQuery = 0;
    // Any nonzero value cancels, -1 as well as 1. This time the query passes and the Unload event
    // itself refuses, which must leave the form loaded, shown and with a valid handle.
    form.cancelUnload = -1;
    Unload(form);
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(IsWindow(form.hWnd()));
}

TEST_F(Forms_, UnloadFromItsOwnUnloadEventDoesNothingMore) {
    EventForm& form = Load<EventForm>();
    // The inner call arrives while the outer one is under way. It must neither ask again nor raise
    // a second unload, or the two would call each other without end.
    form.onUnload = [&form] { Unload(form); };
    Unload(form);
    EXPECT_EQ(form.events, (std::vector<std::string>{"load", "query 1", "unload"}));
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(Forms_, CloseBoxAsksQueryUnloadAndACancelKeepsTheWindowAsItIs) {
    EventForm& form = Load<EventForm>();
    form.Show();
    form.cancelQuery = 1;
    QWidget* window = WidgetOf(form.hWnd());
    // close() sends the window the same close event as its close box does.
    window->close();
    EXPECT_EQ(form.events.back(), "query 0");
    EXPECT_TRUE(form.IsLoaded());
    EXPECT_TRUE(window->isVisible());  // cancelling hides nothing by itself
    form.cancelQuery = 0;
    window->close();
    EXPECT_EQ(form.events.back(), "unload");
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(Forms_, MessageLoopEndsWithTheLastForm) {
    EventForm& a = Load<EventForm>("a");
    EventForm& b = Load<EventForm>("b");
    // The timer belongs to a, so it goes on ticking after b is unloaded.
    Timer timer(a, 5, true);
    int ticks = 0;
    timer.OnTimer = [&] {
        // Tick 1 unloads b and the loop continues, because a is still loaded. Tick 3 unloads a,
        // the last form, which ends the loop and the ticking, so the count stays at 3.
        if (++ticks == 1) Unload(b);
        if (ticks == 3) Unload(a);
    };
    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(Forms().empty());
    EXPECT_EQ(RunMessageLoop(), 0);  // nothing loaded: returns at once
}

TEST_F(Forms_, ResizeAtFirstShowAndOnEverySizeChange) {
    EventForm& form = Load<EventForm>();
    // Loading alone raises no Resize; the first one comes with the first Show.
    EXPECT_EQ(Count(form.events, "resize"), 0u);
    form.Show();
    EXPECT_EQ(Count(form.events, "resize"), 1u);
    // Qt reports a resize when the size really changes, so 400 by 300 has to differ from the
    // form's size at this point.
    WidgetOf(form.hWnd())->resize(400, 300);
    EXPECT_EQ(Count(form.events, "resize"), 2u);
}

TEST_F(Forms_, LostFocusWhenAnotherWindowIsActivated) {
    EventForm& a = Load<EventForm>("a");
    EventForm& b = Load<EventForm>("b");
    a.Show();
    a.SetFocus();
    // The window system activates windows asynchronously. Unless a is really active before b is
    // shown, it has no focus to lose and the count below would be 0.
    ASSERT_TRUE(WaitForActive(WidgetOf(a.hWnd())));
    b.Show();
    ASSERT_TRUE(WaitForActive(WidgetOf(b.hWnd())));
    EXPECT_EQ(Count(a.events, "lostfocus"), 1u);
    EXPECT_EQ(Count(b.events, "lostfocus"), 0u);
}

}  // namespace
