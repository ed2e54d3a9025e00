// Timers: interval, enabled state and ticks.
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

// --- timers

TEST_F(Forms_, TimerIntervalEnabledAndTick) {
    EventForm& form = Load<EventForm>();
    Timer timer(form, 10, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 10);
    // Tick runs the handler directly, so the count rises to 1 although the timer is disabled.
    platform::seams::Tick(timer);
    EXPECT_EQ(ticks, 1);
    // The wait spans five intervals of 10, long enough for a running timer to show itself.
    DoEventsFor(50);
    EXPECT_EQ(ticks, 1);  // disabled: no tick of its own
    timer.SetEnabled(true);
    DoEventsFor(60);
    // About six ticks fit into the wait; asking for just two beyond the manual one tolerates a
    // slow machine.
    EXPECT_GT(ticks, 2);
    timer.SetInterval(0);  // interval 0 stops it
    // Read after the stop, with no events processed in between, so the later comparison can be
    // exact.
    const int stopped = ticks;
    DoEventsFor(40);
    EXPECT_EQ(ticks, stopped);
    // Interval 0 stops the ticks but leaves the enabled state set.
    EXPECT_TRUE(timer.Enabled());

    // An unloaded form's timers stop.
    timer.SetInterval(5);
    Unload(form);
    // Taken after Unload, so the check covers only ticks that come once the form is gone.
    const int atUnload = ticks;
    DoEventsFor(40);
    EXPECT_EQ(ticks, atUnload);
}

}  // namespace
