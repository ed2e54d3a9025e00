// Message boxes through the test hook, yields that deliver what waits, and a sleep that blocks.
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

// --- message boxes, yield and sleep

TEST_F(Forms_, MessageBoxHookSeesPromptShownTitleAndIcon) {
    SetAppTitle("Zantoro");
    std::vector<MessageBoxCall> calls;
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        calls.push_back(call);
        // Whatever the hook returns becomes the result of MsgBox, so both calls below give 7 and
        // nobody has to answer a box.
        return 7;
    });
    EXPECT_EQ(MsgBox("用户名为空"), 7);
    EXPECT_EQ(MsgBox("已经有一个程序在运行！", vbExclamation, "警告"), 7);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].prompt, "用户名为空");
    // The first call names neither title nor icon, so it gets the application title and icon 0.
    EXPECT_EQ(calls[0].title, "Zantoro");
    EXPECT_EQ(calls[0].icon, 0);
    EXPECT_EQ(calls[1].title, "警告");
    EXPECT_EQ(calls[1].icon, vbExclamation);
}

TEST_F(Forms_, DoEventsDeliversWhatWaitsAndSleepBlocks) {
    EventForm& form = Load<EventForm>();
    form.Show();
    bool delivered = false;
    // A timer with no delay still fires only when events are processed, so the flag stays false
    // until DoEvents runs.
    QTimer::singleShot(0, [&] { delivered = true; });
    StartTrace();
    DoEvents();
    // Taken after DoEvents, so that the time spent on waiting events does not count as sleep.
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    const auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"yield", "sleep 30"}));
    EXPECT_TRUE(delivered);
    // Only a lower bound, since a busy machine may wake the thread later. The steady clock keeps
    // changes of the system time out of the measurement.
    EXPECT_GE(slept, std::chrono::milliseconds(30));
}

}  // namespace
