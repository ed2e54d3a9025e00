// Forms and controls: lifecycle, the loaded forms, twips, modal show, timers, controls, message boxes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QApplication>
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
#include "platform/timer.h"
#include "platform/window.h"
#include "platform/testing/trace.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/widgets.h"
#include "platform/testing/ticks.h"
#include "tests/support/browser_probe.h"

using namespace platform;
using namespace platform::seams;

namespace {

// Shared set-up for the forms of these tests. The client size is in twips: at 15 twips per pixel,
// 4500 by 3000 makes 300 by 200 pixels. The class name is what GetClassNameA must return.
FormOptions Options(const std::string& caption) {
    FormOptions o;
    o.className = "TestForm";
    o.caption = caption;
    o.clientWidth = 4500;
    o.clientHeight = 3000;
    return o;
}

// Records its designer events; cancels when told to.
class EventForm : public Form {
public:
    // The flag behind `destroyed` is written by the destructor, so it must outlive the object.
    // Tests that pass a local variable wait for the deletion before they return.
    explicit EventForm(const std::string& caption = "events", bool* destroyed = nullptr)
        : Form(Options(caption)), destroyed_(destroyed) {}
    ~EventForm() override {
        if (destroyed_) *destroyed_ = true;
    }
    std::vector<std::string> events;
    // Both flags are copied into the event's cancel argument, where zero lets the unload go on and
    // any other value stops it. They can be changed between two attempts.
    int cancelQuery = 0;
    int cancelUnload = 0;
    // Runs inside Form_Unload, after the event is recorded and before cancelUnload is read, so it
    // can unload the form again or still change the answer.
    std::function<void()> onUnload;

protected:
    void Form_Load() override { events.push_back("load"); }
    // Keeps the mode in the recorded text, so a test can tell an Unload call ("query 1") from the
    // close box ("query 0").
    void Form_QueryUnload(int& cancel, int mode) override {
        events.push_back("query " + std::to_string(mode));
        cancel = cancelQuery;
    }
    void Form_Unload(int& cancel) override {
        events.push_back("unload");
        if (onUnload) onUnload();
        cancel = cancelUnload;
    }
    void Form_Resize() override { events.push_back("resize"); }
    void Form_LostFocus() override { events.push_back("lostfocus"); }

private:
    bool* destroyed_;
};

// Clears the cancel flags before each unload, since a form left refusing by its test would
// otherwise stay loaded into the next one. The cast is needed because forms such as Controls
// derive straight from Form and have no flags. The deferred deletions are then sent at once, so
// the objects do not linger either.
void UnloadAll() {
    for (Form* form : Forms()) {
        if (auto* f = dynamic_cast<EventForm*>(form)) f->cancelQuery = f->cancelUnload = 0;
        Unload(*form);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Forms and the message box hook are shared by the whole process, so they are reset after each
// test. TearDown also runs when an ASSERT has ended the test early.
class Forms_ : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadAll();
        // A hook set by a test captures that test's local variables by reference, so it must not
        // remain installed once the test has returned.
        SetMessageBoxHook(nullptr);
    }
};

// The window system grants activation asynchronously, so isActiveWindow() may still be false right
// after Show. The wait gives up after its limit and returns false, which the callers assert on.
bool WaitForActive(QWidget* window) {
    return probe::WaitUntil([window] { return window->isActiveWindow(); }, 3000);
}

void DoEventsFor(int ms) { probe::ProcessEventsFor(ms); }

// Returns size_t, not the signed result of std::count, so comparisons with literals such as 1u do
// not mix signedness.
size_t Count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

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

    // Taken while the form is loaded: the checks that follow ask what the old handle means once
    // its window no longer exists.
    const HWND ha = a.hWnd();
    Unload(a);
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
    // Forces the postponed deletion without running a loop. After this line `a` refers to a
    // destroyed object; only the copied handle may still be used.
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
    // A negative value has to cancel just as the 1 above does: the test is for nonzero, not for
    // one particular number.
    form.cancelUnload = -1;
    Unload(form);
    EXPECT_TRUE(form.IsLoaded());
    // A refused unload must leave everything in place: the form is still loaded and shown, and its
    // handle still names a window.
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(IsWindow(form.hWnd()));
}

TEST_F(Forms_, UnloadFromItsOwnUnloadEventDoesNothingMore) {
    EventForm& form = Load<EventForm>();
    // Calls Unload while the outer Unload is in the middle of its event. Without a guard the two
    // would call each other forever, or the events would be recorded twice.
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
    // QWidget::close() takes the same path as the user's close box, which is why the recorded mode
    // is 0 and not the 1 of an Unload call.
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
    // Owned by the form that goes last: a form's timers stop with its unloading, so one owned by
    // the other form would never reach tick 3.
    Timer timer(a, 5, true);
    int ticks = 0;
    timer.OnTimer = [&] {
        // The first tick leaves one of two forms loaded, so the loop must continue. The third
        // unloads the last form, and no fourth tick may come before the loop returns.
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
    // Loading creates the window but raises no Resize; the first Show does, even though nobody
    // changed the size.
    EXPECT_EQ(Count(form.events, "resize"), 0u);
    form.Show();
    EXPECT_EQ(Count(form.events, "resize"), 1u);
    // A real change at the usual 15 twips per pixel, where the form starts at 300 by 200 pixels.
    // Qt would send no event for an equal size.
    WidgetOf(form.hWnd())->resize(400, 300);
    EXPECT_EQ(Count(form.events, "resize"), 2u);
}

TEST_F(Forms_, LostFocusWhenAnotherWindowIsActivated) {
    EventForm& a = Load<EventForm>("a");
    EventForm& b = Load<EventForm>("b");
    a.Show();
    a.SetFocus();
    // Without this wait the second window could be activated before the first ever was, and then
    // there would be no focus to lose.
    ASSERT_TRUE(WaitForActive(WidgetOf(a.hWnd())));
    b.Show();
    ASSERT_TRUE(WaitForActive(WidgetOf(b.hWnd())));
    EXPECT_EQ(Count(a.events, "lostfocus"), 1u);
    EXPECT_EQ(Count(b.events, "lostfocus"), 0u);
}

// --- twips

TEST_F(Forms_, GeometryConvertsTwipsByTheScreensFactors) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With 1440 twips to the inch, 96 dots per inch give 15 twips per pixel and 120 give 12. The
    // factor is rounded to a whole number, and each axis uses its own resolution.
    const int tx = static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchX()));
    const int ty = static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchY()));
    EXPECT_EQ(Screen::TwipsPerPixelX(), tx);
    EXPECT_EQ(Screen::TwipsPerPixelY(), ty);
    EXPECT_EQ(Screen::Width(), screen->geometry().width() * tx);
    EXPECT_EQ(Screen::Height(), screen->geometry().height() * ty);

    class Placed : public Form {
    public:
        // Label3 receives the address of Frame1 as its container, so Frame1 must be declared, and
        // therefore built, before it.
        Placed()
            : Form(Options("placed")),
              Frame1(*this, Twips{1500, 1500, 3000, 1500}),
              Command1(*this, Twips{0, 1800, 1335, 495}, "x"),
              Label3(*this, Twips{240, 480, 1343, 495}, "y", &Frame1) {}
        Frame Frame1;
        CommandButton Command1;
        Label Label3;
    };
    Placed& form = Load<Placed>();
    // Widths by the horizontal factor, heights by the vertical one; to the nearest pixel.
    EXPECT_EQ(WidgetOf(form.Command1.hWnd())->geometry(),
              QRect(0, static_cast<int>(std::lround(1800.0 / ty)), static_cast<int>(std::lround(1335.0 / tx)),
                    static_cast<int>(std::lround(495.0 / ty))));
    // 1343 is chosen to leave a remainder: at 15 twips per pixel it is 89.53 pixels, which rounds
    // to 90 where truncation would give 89.
    EXPECT_EQ(WidgetOf(form.Label3.hWnd())->width(), static_cast<int>(std::lround(1343.0 / tx)));
    // A frame's controls are placed inside it.
    EXPECT_EQ(WidgetOf(form.Label3.hWnd())->parentWidget(), WidgetOf(form.Frame1.hWnd()));
    // The value read back is computed from the pixel size, so it is a multiple of the factor and
    // need not equal what was asked for.
    EXPECT_EQ(form.Command1.Width(), static_cast<int>(std::lround(1335.0 / tx)) * tx);
    EXPECT_EQ(form.ScaleWidth(), static_cast<int>(std::lround(4500.0 / tx)) * tx);
    EXPECT_EQ(form.ScaleHeight(), static_cast<int>(std::lround(3000.0 / ty)) * ty);
    // The outer width includes the window's borders, which may be zero wide, hence "at least" and
    // not "greater than".
    EXPECT_GE(form.Width(), form.ScaleWidth());
    // The position applies to the frame around the window, not to its client area. At 15 twips per
    // pixel, 1500 and 750 give the point (100, 50).
    form.Move(1500, 750);
    EXPECT_EQ(WidgetOf(form.hWnd())->frameGeometry().topLeft(), QPoint(static_cast<int>(std::lround(1500.0 / tx)),
                                                                      static_cast<int>(std::lround(750.0 / ty))));
    EXPECT_EQ(form.Left(), static_cast<int>(std::lround(1500.0 / tx)) * tx);

    RECT area{};
    // This call fills the rectangle with pixels, unlike Screen, which answers in twips, so no
    // factor appears in the comparisons.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    const QRect available = screen->availableGeometry();
    EXPECT_EQ(area.right - area.left, available.width());
    EXPECT_EQ(area.bottom, available.y() + available.height());
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &area, 0));
}

// --- modal show

TEST_F(Forms_, ModalShowRunsANestedLoopWhileOtherTimersTick) {
    EventForm& main = Load<EventForm>("main");
    main.Show();
    EventForm& dialog = Load<EventForm>("dialog");
    // The timer belongs to the other form, so its ticks show that a modal loop still serves forms
    // that are not part of the dialog.
    Timer ticker(main, 5, true);
    int ticks = 0;
    ticker.OnTimer = [&] {
        ++ticks;
        if (ticks == 5) Unload(dialog);
    };
    // Blocks in a nested loop. The handler set above is the only thing that ends it, so it must be
    // in place before this call.
    dialog.Show(true);
    // Returns only once the dialog is gone, and the other form's timer ticked meanwhile.
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(dialog.IsLoaded());

    EventForm& second = Load<EventForm>("second");
    int more = 0;
    // The same timer gets a new handler for the second half, where hiding the form, not unloading
    // it, has to end the modal loop.
    ticker.OnTimer = [&] {
        if (++more == 3) second.Hide();
    };
    second.Show(true);
    EXPECT_EQ(more, 3);
    EXPECT_TRUE(second.IsLoaded());  // hidden, not unloaded
    EXPECT_EQ(WidgetOf(second.hWnd())->windowModality(), Qt::ApplicationModal);
    // Modality belongs to one showing, not to the form: a plain Show after a modal one must make
    // the window non-modal again.
    second.Show();
    EXPECT_EQ(WidgetOf(second.hWnd())->windowModality(), Qt::NonModal);
}

// --- unloading while the form's own code runs

// Every kind of code of a form that the layer runs, each calling `body`, which yields.
class YieldingForm : public EventForm {
public:
    // File is declared before Item because Item is built on it. The handlers look up `body` when
    // they run, so it can be assigned after construction, but it must be set before any of them
    // fires. Ticker starts disabled with a long interval, so it ticks only when a test makes it.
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

// A window procedure is a plain function and cannot capture anything, so the code it should run is
// passed through this global. It refers to the locals of the current row and is replaced before
// each row starts.
std::function<void()> g_procBody;
constexpr UINT kYieldMessage = 0x0401;  // a message of the program's own
// Passes every other message on to the form's default procedure, so the window keeps its normal
// behaviour while this procedure is installed.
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
    // Each row enters the form's code by a different route, because each route has to keep the
    // object alive by itself while that code runs.
    const Row rows[] = {
        {"its timer's tick", [](YieldingForm& f) { platform::seams::Tick(f.Ticker); }},
        {"its menu item", [](YieldingForm& f) { platform::seams::Choose(f.Item); }},
        {"its button", [](YieldingForm& f) { qobject_cast<QPushButton*>(WidgetOf(f.Button.hWnd()))->click(); }},
        {"its window procedure", [](YieldingForm& f) {
             SetWindowLongA(f.hWnd(), GWL_WNDPROC, &YieldingProc);
             SendMessageA(f.hWnd(), kYieldMessage, 0, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.runs);
        bool destroyed = false;
        YieldingForm& form = Load<YieldingForm>(&destroyed);
        form.Show();
        // The starting values are the opposite of the expected ones, so a body that never ran, or
        // stopped halfway, cannot pass by accident.
        struct { bool ran = false, loaded = true, destroyed = true; } after;
        form.body = [&] {
            // Queued and not called directly, so that the unload arrives from the event loop while
            // this body is still on the stack.
            QTimer::singleShot(0, [&form] { Unload(form); });
            DoEvents();
            // The second yield comes after the unload, so a deletion that did not wait for the
            // running code could happen here and would show in `destroyed`.
            DoEvents();
            after.ran = true;
            after.loaded = form.IsLoaded();
            after.destroyed = destroyed;
            form.events.push_back("after the yield");  // the object is still there to be written
        };
        g_procBody = form.body;
        // Returns only after the body has finished. The checks below read the copied results, not
        // the form, which may be deleted as soon as events are processed.
        row.start(form);
        EXPECT_TRUE(after.ran);
        EXPECT_FALSE(after.loaded);
        EXPECT_FALSE(after.destroyed);
        EXPECT_TRUE(Forms().empty());
        EXPECT_TRUE(probe::WaitUntil([&] { return destroyed; }, 2000)) << "released once the code returned";
    }
}

// The form's own modal loop ends with its unloading; the object outlives the Show that ran the loop.
TEST_F(Forms_, AFormUnloadedInItsOwnModalLoopOutlivesTheShow) {
    bool destroyed = false;
    EventForm& dialog = Load<EventForm>("modal", &destroyed);
    // Must be queued before Show(true), which does not return until the form is unloaded or
    // hidden; the zero timer then fires inside the nested loop.
    QTimer::singleShot(0, [&] { Unload(dialog); });
    dialog.Show(true);
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_EQ(dialog.events.back(), "unload");
    EXPECT_TRUE(probe::WaitUntil([&] { return destroyed; }, 2000));
}

// --- timers

TEST_F(Forms_, TimerIntervalEnabledAndTick) {
    EventForm& form = Load<EventForm>();
    Timer timer(form, 10, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 10);
    // A tick made by hand runs the handler even though the timer is disabled.
    platform::seams::Tick(timer);
    EXPECT_EQ(ticks, 1);
    DoEventsFor(50);
    EXPECT_EQ(ticks, 1);  // disabled: no tick of its own
    timer.SetEnabled(true);
    DoEventsFor(60);
    // In 60 ms a 10 ms timer could tick about six times. Only two ticks beyond the first are
    // required, so a slow machine does not fail the test.
    EXPECT_GT(ticks, 2);
    timer.SetInterval(0);  // interval 0 stops it
    const int stopped = ticks;
    DoEventsFor(40);
    EXPECT_EQ(ticks, stopped);
    // Interval and Enabled are separate: an interval of 0 halts the ticks but leaves the timer
    // enabled, so a later positive interval is enough to restart it.
    EXPECT_TRUE(timer.Enabled());

    // An unloaded form's timers stop.
    timer.SetInterval(5);
    Unload(form);
    const int atUnload = ticks;
    DoEventsFor(40);
    EXPECT_EQ(ticks, atUnload);
}

// --- controls

class Controls : public Form {
public:
    // The order of declaration matters: it decides how the controls are stacked, as the first test
    // below checks, and mnuRight must exist before the items that are built on it.
    Controls()
        : Form(Options("controls")),
          Shape1(*this, Twips{0, 0, 4500, 3000}, Rgb{255, 0, 255}),
          Command1(*this, Twips{0, 0, 1200, 400}, "设置帐号(&W)"),
          Label1(*this, Twips{0, 500, 1200, 400}, "×"),
          Text1(*this, Twips{0, 1000, 1200, 300}),
          Combo1(*this, Twips{0, 1400, 1200, 300}),
          Check1(*this, Twips{0, 1800, 1200, 300}, "记住"),
          mnuRight(*this, "File", false),
          mnuShow(mnuRight, "显示主界面"),
          mnuSep(mnuRight, "-"),
          mnuExit(mnuRight, "退出") {}
    Shape Shape1;
    CommandButton Command1;
    Label Label1;
    TextBox Text1;
    ComboBox Combo1;
    CheckBox Check1;
    Menu mnuRight;
    Menu mnuShow;
    Menu mnuSep;
    Menu mnuExit;
};

TEST_F(Forms_, WindowlessControlsLieUnderWindowedOnesAndTheShapeUnderAll) {
    Controls& form = Load<Controls>();
    // The list runs from the top window to the bottom one: Check1, created last, comes first.
    // Label1 and Shape1 are at the end although Label1 was created after Command1. The menus are
    // not child windows, so six entries remain.
    const std::vector<HWND> order = GetChildWindows(form.hWnd());
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back(), form.Shape1.hWnd());
    EXPECT_EQ(order[order.size() - 2], form.Label1.hWnd());
    EXPECT_EQ(order.front(), form.Check1.hWnd());
    EXPECT_EQ(GetClassNameA(form.Label1.hWnd()), "Label");
    EXPECT_EQ(GetWindowTextA(form.Label1.hWnd()), "×");
    EXPECT_EQ(GetWindowTextA(form.Command1.hWnd()), "设置帐号(&W)");
}

TEST_F(Forms_, ButtonColourTextBoxMaskAndInputMethod) {
    Controls& form = Load<Controls>();
    form.Command1.SetBackColor(Rgb{0, 255, 255});
    form.Show();
    const QImage image = WidgetOf(form.Command1.hWnd())->grab().toImage();
    // Samples a point in the middle of the width and four pixels above the lower edge, to stay
    // clear of the caption, whose pixels have another colour.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), QColor(0, 255, 255));

    form.Text1.SetText("秘密");
    form.Text1.SetPasswordChar('*');
    form.Text1.SetImeOff();
    auto* edit = static_cast<QLineEdit*>(WidgetOf(form.Text1.hWnd()));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(edit->inputMethodHints() & Qt::ImhSensitiveData);
    // The mask changes only what is displayed; the program still reads the real text.
    EXPECT_EQ(form.Text1.Text(), "秘密");
}

TEST_F(Forms_, ComboBoxChoosesNothingUntilToldAndClicksOnAChange) {
    Controls& form = Load<Controls>();
    int clicks = 0;
    std::string seen;
    form.Combo1.Click = [&] {
        ++clicks;
        seen = form.Combo1.Text();
    };
    form.Combo1.AddItem("北京");
    form.Combo1.AddItem("上海");
    form.Combo1.SetItemData(1, 42);
    // A bare QComboBox selects the first item added to an empty list by default. Here adding items
    // must choose nothing and raise no Click.
    EXPECT_EQ(form.Combo1.ListIndex(), -1);
    EXPECT_EQ(form.Combo1.Text(), "");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.Combo1.ListCount(), 2);
    EXPECT_EQ(form.Combo1.List(1), "上海");
    // An index past the end gives an empty string, not an error: with two items the valid ones are
    // 0 and 1.
    EXPECT_EQ(form.Combo1.List(5), "");
    EXPECT_EQ(form.Combo1.ItemData(1), 42);
    form.Combo1.SetListIndex(1);
    EXPECT_EQ(clicks, 1);
    // The handler read the text itself, so this shows that the new choice is already in place when
    // Click runs.
    EXPECT_EQ(seen, "上海");
    form.Combo1.SetListIndex(1);  // no change, no click
    EXPECT_EQ(clicks, 1);
    // The arrow keys choose too.
    form.Show();
    QWidget* combo = WidgetOf(form.Combo1.hWnd());
    // Up moves from index 1 to index 0. sendEvent delivers at once and takes no ownership, so the
    // event may live on the stack.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &up);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seen, "北京");
}

TEST_F(Forms_, CheckBoxValuesAndMenus) {
    Controls& form = Load<Controls>();
    // Covers all three states of the box and ends with 0, so the way back from the third state to
    // unchecked is tested too.
    for (std::int16_t value : {1, 2, 0}) {
        form.Check1.SetValue(value);
        EXPECT_EQ(form.Check1.Value(), value);
    }
    // The separator counts as an item, and the items keep the order in which they were built.
    EXPECT_EQ(form.mnuRight.Items(), (std::vector<Menu*>{&form.mnuShow, &form.mnuSep, &form.mnuExit}));
    int shows = 0;
    form.mnuShow.Click = [&] { ++shows; };
    platform::seams::Choose(form.mnuShow);
    EXPECT_EQ(shows, 1);
}

TEST_F(Forms_, PopupMenuShowsTheItemsAndAChosenItemClicks) {
    Controls& form = Load<Controls>();
    form.Show();
    int exits = 0;
    form.mnuExit.Click = [&] { ++exits; };
    QStringList shown;
    // PopupMenu blocks until the menu closes, so the inspection is scheduled beforehand and runs
    // while the menu is open.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        for (QAction* action : popup->actions()) shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The last action is mnuExit. Triggering it from code does not close the menu, so close()
        // follows; without it PopupMenu would not return.
        popup->actions().back()->trigger();
        popup->close();
    });
    form.PopupMenu(form.mnuRight);  // returns when the menu closes
    EXPECT_EQ(shown, (QStringList{QStringLiteral("显示主界面"), QStringLiteral("-"), QStringLiteral("退出")}));
    EXPECT_EQ(exits, 1);
}

TEST_F(Forms_, TopmostKeepsVisibilityAndPlace) {
    EventForm& form = Load<EventForm>();
    form.Move(1500, 1500);
    form.Show();
    QWidget* window = WidgetOf(form.hWnd());
    const QRect before = window->geometry();
    // The two flags make the call ignore the zeros given for position and size, so only the
    // stacking may change.
    EXPECT_TRUE(SetWindowPos(form.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed, so staying visible means that it was shown
    // again, and at the same place.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);
}

// --- message boxes, yield and sleep

TEST_F(Forms_, MessageBoxHookSeesPromptShownTitleAndIcon) {
    SetAppTitle("Zantoro");
    std::vector<MessageBoxCall> calls;
    SetMessageBoxHook([&](const MessageBoxCall& call) {
        calls.push_back(call);
        // The hook's result becomes the answer of MsgBox, so no real box has to be closed by hand.
        return 7;
    });
    EXPECT_EQ(MsgBox("用户名为空"), 7);
    EXPECT_EQ(MsgBox("已经有一个程序在运行！", vbExclamation, "警告"), 7);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].prompt, "用户名为空");
    // A call without a title falls back on the application title set above, and one without an
    // icon reports 0.
    EXPECT_EQ(calls[0].title, "Zantoro");
    EXPECT_EQ(calls[0].icon, 0);
    EXPECT_EQ(calls[1].title, "警告");
    EXPECT_EQ(calls[1].icon, vbExclamation);
}

TEST_F(Forms_, DoEventsDeliversWhatWaitsAndSleepBlocks) {
    EventForm& form = Load<EventForm>();
    form.Show();
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    // Tracing begins after the form is shown, so the list holds only the yield and the sleep, in
    // the order of the calls.
    StartTrace();
    DoEvents();
    // A steady clock is used because a change of the system time during the sleep would otherwise
    // distort the measured span.
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    const auto slept = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"yield", "sleep 30"}));
    EXPECT_TRUE(delivered);
    EXPECT_GE(slept, std::chrono::milliseconds(30));
}

}  // namespace
