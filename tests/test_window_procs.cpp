// Window procedures, messages and the window search, through real forms and controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/desktop_probe.h"
#include "tests/support/test_form.h"

using namespace platform;
using namespace platform::seams;

namespace {

FormOptions Options(const std::string& caption, const std::string& className = "TestForm") {
    return probe::TestFormOptions(className, caption, 3000, 2000);
}

class PlainForm : public Form {
public:
    explicit PlainForm(const std::string& caption = "plain", const std::string& className = "TestForm")
        : Form(Options(caption, className)) {}
    int queryUnloads = 0;

protected:
    // Leaves the int& argument as it came, so the unload is not refused; the close test needs that
    // to find the form no longer loaded.
    void Form_QueryUnload(int&, int) override { ++queryUnloads; }
};

void UnloadAll() {
    for (Form* form : Forms()) Unload(*form);
    // Deferred deletions wait for an event loop, and none runs between tests. The null receiver
    // covers all objects, and the event type keeps other waiting events from being delivered here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowProcs : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a half-finished test leaves no window
    // behind.
    void TearDown() override { UnloadAll(); }
};

// --- a chain of three layers over the form's own procedure

struct Call {
    char layer;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // Compares all five fields, so comparing two lists of calls also proves that handle, message
    // and both parameters were passed on unchanged.
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;
// The procedure each layer calls next. It must be filled from SetWindowLongA before the layer gets
// a message to pass on.
WNDPROC g_prevA = nullptr, g_prevB = nullptr, g_prevC = nullptr;
constexpr UINT kAnsweredByA = 0x0401;
constexpr UINT kUnhandled = 0x0402;

LRESULT LayerA(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_calls.push_back({'A', h, m, w, l});
    // Ends the chain here, before the form's own procedure. The negative value shows that a signed
    // result travels back through B and C intact.
    if (m == kAnsweredByA) return -123456;
    return CallWindowProcA(g_prevA, h, m, w, l);
}
LRESULT LayerB(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Recorded before passing on, so the list reads from the outermost layer inwards.
    g_calls.push_back({'B', h, m, w, l});
    return CallWindowProcA(g_prevB, h, m, w, l);
}
LRESULT LayerC(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_calls.push_back({'C', h, m, w, l});
    return CallWindowProcA(g_prevC, h, m, w, l);
}

TEST_F(WindowProcs, ThreeLayersPassOnUnchangedAndComeOffInReverse) {
    PlainForm& form = Load<PlainForm>();
    const HWND h = form.hWnd();
    ASSERT_EQ(GetWindowProc(h), &Form::DefaultProc);

    // Each call puts its layer on top and returns the one below, so C, installed last, sees a
    // message first and the links run C, B, A, DefaultProc.
    g_prevA = SetWindowLongA(h, GWL_WNDPROC, &LayerA);
    g_prevB = SetWindowLongA(h, GWL_WNDPROC, &LayerB);
    g_prevC = SetWindowLongA(h, GWL_WNDPROC, &LayerC);
    EXPECT_EQ(g_prevA, &Form::DefaultProc);
    EXPECT_EQ(g_prevB, &LayerA);
    EXPECT_EQ(g_prevC, &LayerB);

    g_calls.clear();
    // A wParam with all 32 bits set and a negative lParam would show up any narrowing or change of
    // sign on the way down.
    EXPECT_EQ(SendMessageA(h, kAnsweredByA, 0xFFFFFFFFu, -7), -123456);
    const std::vector<Call> answered{{'C', h, kAnsweredByA, 0xFFFFFFFFu, -7},
                                     {'B', h, kAnsweredByA, 0xFFFFFFFFu, -7},
                                     {'A', h, kAnsweredByA, 0xFFFFFFFFu, -7}};
    EXPECT_EQ(g_calls, answered);

    // Down to the form's own procedure, which answers WM_QUERYENDSESSION with "may end".
    g_calls.clear();
    EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), 1);
    EXPECT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(SendMessageA(h, kUnhandled, 1, 2), 0);

    // Off again in reverse order: each call gives back the layer above the one restored.
    EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, g_prevC), &LayerC);
    EXPECT_EQ(GetWindowProc(h), &LayerB);
    EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, g_prevB), &LayerB);
    EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, g_prevA), &LayerA);
    EXPECT_EQ(GetWindowProc(h), &Form::DefaultProc);
    g_calls.clear();
    SendMessageA(h, kAnsweredByA, 0, 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(WindowProcs, CloseGoesThroughTheChainToTheFormsCloseLogic) {
    PlainForm& form = Load<PlainForm>();
    g_prevA = SetWindowLongA(form.hWnd(), GWL_WNDPROC, &LayerA);
    form.Show();
    // Showing the form can send messages of its own through LayerA, such as WM_GETMINMAXINFO. They
    // are dropped here so that the count below covers the close alone.
    g_calls.clear();
    // The close box: Qt's close request becomes WM_CLOSE through the chain, then QueryUnload and Unload.
    QWidget* window = WidgetOf(form.hWnd());
    ASSERT_NE(window, nullptr);
    window->close();
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].msg, WM_CLOSE);
    EXPECT_EQ(form.queryUnloads, 1);
    EXPECT_FALSE(form.IsLoaded());
}

TEST_F(WindowProcs, SetWindowLongRefusesWhatItCannotDo) {
    PlainForm& form = Load<PlainForm>();
    EXPECT_EQ(SetWindowLongA(0x7FFFFFF0u, GWL_WNDPROC, &LayerA), nullptr);
    // The window is real but the index is not GWL_WNDPROC, so the call returns null and the
    // procedure stays as it was.
    EXPECT_EQ(SetWindowLongA(form.hWnd(), -16, &LayerA), nullptr);
    EXPECT_EQ(GetWindowProc(form.hWnd()), &Form::DefaultProc);
    EXPECT_EQ(SendMessageA(0x7FFFFFF0u, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(CallWindowProcA(nullptr, form.hWnd(), WM_CLOSE, 0, 0), 0);
    // Neither WM_CLOSE above closed the form: one went to a handle no window has, the other to a
    // null procedure, which gives 0 and does not fall back on the form's own.
    EXPECT_TRUE(form.IsLoaded());
}

}  // namespace

namespace {

// --- WM_GETMINMAXINFO

MINMAXINFO g_seen{};
// The limits LimitsProc answers with. A test sets them before it installs the procedure, as the
// first query comes before the window is shown.
POINT g_minTrack{0, 0}, g_maxTrack{0, 0};
WNDPROC g_prevLimits = nullptr;
int g_minMaxQueries = 0;

LRESULT LimitsProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != WM_GETMINMAXINFO) return CallWindowProcA(g_prevLimits, h, m, w, l);
    ++g_minMaxQueries;
    MINMAXINFO* info = MinMaxInfoFromParam(l);
    if (!info) return 0;
    // Copied before the two writes below, so g_seen keeps the proposal as it arrived.
    g_seen = *info;
    info->ptMinTrackSize = g_minTrack;
    info->ptMaxTrackSize = g_maxTrack;
    // Returns without calling the previous procedure, so nothing further down the chain can alter
    // the limits just written.
    return 0;
}

TEST_F(WindowProcs, MinMaxInfoAnswerLimitsTheWindowsSize) {
    g_minTrack = {300, 200};
    g_maxTrack = {500, 400};
    g_minMaxQueries = 0;
    PlainForm& form = Load<PlainForm>();
    // Installed between Load and Show, in time for the query that precedes the first showing.
    g_prevLimits = SetWindowLongA(form.hWnd(), GWL_WNDPROC, &LimitsProc);
    form.Show();
    EXPECT_GE(g_minMaxQueries, 1);  // asked before the window was first shown
    QWidget* window = WidgetOf(form.hWnd());
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    deskprobe::SettledFrameGeometry(*window);
    // What the frame adds to the client size. It can be measured only once the window is framed
    // and its geometry has settled; before that the difference could be too small.
    const QSize frame = window->frameGeometry().size() - window->size();

    // The limits are outer sizes.
    const QSize asked[] = {{100, 100}, {2000, 2000}, QSize(420, 310) - frame};
    // resize() takes client sizes. 100 by 100 is raised to the minimum and 2000 by 2000 cut to the
    // maximum, while the third request lies between the limits and, with the frame added back,
    // gives exactly 420 by 310.
    const QSize outer[] = {{300, 200}, {500, 400}, {420, 310}};
    for (int i = 0; i < 3; ++i) {
        window->resize(asked[i]);
        EXPECT_EQ(deskprobe::SettledFrameGeometry(*window).size(), outer[i]);
    }
    // The layer's own proposal: the screen's work area, frame included, as the maximized size.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With a work area 1280 wide and a frame that adds 2, the proposal is 1282.
    EXPECT_EQ(g_seen.ptMaxSize.x, area.width() + frame.width());
    EXPECT_EQ(g_seen.ptMaxSize.y, area.height() + frame.height());
}

TEST_F(WindowProcs, MinimumAboveMaximumIsPassedAsItIsAndTheMinimumWins) {
    g_minTrack = {450, 350};
    g_maxTrack = {200, 150};
    PlainForm& form = Load<PlainForm>();
    g_prevLimits = SetWindowLongA(form.hWnd(), GWL_WNDPROC, &LimitsProc);
    form.Show();
    QWidget* window = WidgetOf(form.hWnd());
    ASSERT_TRUE(deskprobe::WaitUntilFramed(*window));
    deskprobe::SettledFrameGeometry(*window);
    const QSize frame = window->frameGeometry().size() - window->size();
    // A window manager frames a window that cannot be resized without the resize handle of the frame it
    // announced beforehand (openbox: 4 pixels at the bottom), so the outer size is the minimum within that.
    const int handle = deskprobe::UnderWindowManager() ? 4 : 0;
    // The width must match exactly; the height may differ by up to the handle in either direction.
    // Without a window manager the handle is 0 and both must match.
    auto near = [&](QSize got, QSize expected) {
        return got.width() == expected.width() && std::abs(got.height() - expected.height()) <= handle;
    };
    // Neither limit is swapped or clamped to the other.
    EXPECT_TRUE(near(window->minimumSize() + frame, QSize(450, 350)));
    // Qt keeps client sizes here, so the frame is added to compare with the outer limits. The
    // maximum stays at 200 by 150 although the minimum is larger.
    EXPECT_TRUE(near(window->maximumSize() + frame, QSize(200, 150)));
    window->resize(100, 100);
    EXPECT_TRUE(near(deskprobe::SettledFrameGeometry(*window).size(), QSize(450, 350)));
    // Shrinking to 100 by 100 and growing to 1000 by 1000 end at the same 450 by 350, so the
    // window has in effect one fixed size.
    window->resize(1000, 1000);
    EXPECT_TRUE(near(deskprobe::SettledFrameGeometry(*window).size(), QSize(450, 350)));
}

// --- the window search

class Prompt : public Form {
public:
    // The class name is "#32770" instead of the default, so a search can go by class as well as by
    // title.
    Prompt(const std::string& title, const std::string& buttonText)
        : Form(Options(title, "#32770")), Yes(*this, Twips{0, 0, 1200, 400}, buttonText) {}
    CommandButton Yes;
};

TEST_F(WindowProcs, FindWindowMatchesTitlesExactlyAndOnlyThisProcesssWindows) {
    // A window of the same title that is not one of the layer's (as a window of another program would be).
    QWidget stranger;
    stranger.setWindowTitle(QStringLiteral("安全信息"));
    stranger.show();
    Prompt& spaced = Load<Prompt>("安全信息 ", "是(&Y)");
    spaced.Show();
    // Nothing matches yet: the stranger has this very title but is not the layer's, and the form's
    // title ends in a space.
    EXPECT_EQ(FindWindowA(nullptr, "安全信息"), 0u);
    EXPECT_EQ(FindWindowA(nullptr, "安全信息 "), spaced.hWnd());

    Prompt& exact = Load<Prompt>("安全信息", "是(Y)");
    exact.Show();
    EXPECT_EQ(FindWindowA(nullptr, "安全信息"), exact.hWnd());
    EXPECT_EQ(FindWindowA("#32770", "安全信息"), exact.hWnd());
    // The title fits but the class does not; when both are given, both must match.
    EXPECT_EQ(FindWindowA("Other", "安全信息"), 0u);
    // The ampersand is part of the button's text.
    EXPECT_EQ(GetWindowTextA(exact.Yes.hWnd()), "是(Y)");
    EXPECT_EQ(FindWindowExA(exact.hWnd(), 0, "CommandButton", "是(&Y)"), 0u);
    EXPECT_EQ(FindWindowExA(spaced.hWnd(), 0, "CommandButton", "是(&Y)"), spaced.Yes.hWnd());
    EXPECT_EQ(FindWindowExA(spaced.hWnd(), 0, "CommandButton", "是(&Y) "), 0u);
    // The class name is compared whole, so "Button" does not find a "CommandButton".
    EXPECT_EQ(FindWindowExA(spaced.hWnd(), 0, "Button", "是(&Y)"), 0u);
    // A null class and a null title leave both open, so the first child is returned, here the only
    // one.
    EXPECT_EQ(FindWindowExA(spaced.hWnd(), 0, nullptr, nullptr), spaced.Yes.hWnd());
}

TEST_F(WindowProcs, OfSeveralWindowsTheTopmostIsFound) {
    Prompt& first = Load<Prompt>("same", "是(&Y)");
    Prompt& second = Load<Prompt>("same", "是(&Y)");
    // Shown in the reverse of the loading order, so a search that went by loading order would give
    // the wrong form.
    second.Show();
    first.Show();
    EXPECT_EQ(FindWindowA(nullptr, "same"), first.hWnd());
    // Showing a form that is already visible brings it to the top again.
    second.Show();
    EXPECT_EQ(FindWindowA(nullptr, "same"), second.hWnd());
    SetForegroundWindow(first.hWnd());
    EXPECT_EQ(FindWindowA(nullptr, "same"), first.hWnd());
    Unload(first);
    EXPECT_EQ(FindWindowA(nullptr, "same"), second.hWnd());
}

class TwoButtons : public Form {
public:
    TwoButtons()
        : Form(Options("two")),
          Frame1(*this, Twips{1500, 0, 1500, 1500}),
          Lower(*this, Twips{0, 0, 600, 300}, "OK"),
          Upper(*this, Twips{0, 300, 600, 300}, "OK"),
          Inner(*this, Twips{0, 0, 600, 300}, "OK", &Frame1) {}
    // Declared first because members are built in the order of declaration and Inner needs this
    // frame as its parent. The same order sets the stacking that the child list shows in reverse.
    Frame Frame1;
    CommandButton Lower;
    CommandButton Upper;
    CommandButton Inner;
};

TEST_F(WindowProcs, FindWindowExWalksDirectChildrenFromTheTopAfterTheGivenOne) {
    TwoButtons& form = Load<TwoButtons>();
    const HWND h = form.hWnd();
    EXPECT_EQ(GetChildWindows(h), (std::vector<HWND>{form.Upper.hWnd(), form.Lower.hWnd(), form.Frame1.hWnd()}));
    EXPECT_EQ(FindWindowExA(h, 0, "CommandButton", "OK"), form.Upper.hWnd());
    // The search goes on below the given child, so passing in the last hit walks through all
    // buttons with the same text.
    EXPECT_EQ(FindWindowExA(h, form.Upper.hWnd(), "CommandButton", "OK"), form.Lower.hWnd());
    // The button inside the frame is no direct child of the form.
    EXPECT_EQ(FindWindowExA(h, form.Lower.hWnd(), "CommandButton", "OK"), 0u);
    EXPECT_EQ(FindWindowExA(form.Frame1.hWnd(), 0, "CommandButton", "OK"), form.Inner.hWnd());
    EXPECT_EQ(GetParent(form.Inner.hWnd()), form.Frame1.hWnd());
    // A starting child that does not exist gives 0, even with class and title left open; the
    // search does not begin again from the top.
    EXPECT_EQ(FindWindowExA(h, 0x7FFFFFF0u, nullptr, nullptr), 0u);
}

// --- posted and notified messages

class Clickable : public Form {
public:
    Clickable()
        : Form(Options("clickable")),
          Command1(*this, Twips{0, 0, 1200, 450}, "Go"),
          Label1(*this, Twips{0, 600, 1200, 450}, "label") {
        Command1.Click = [this] { events.push_back("button"); };
        Label1.Click = [this] { events.push_back("label"); };
    }
    CommandButton Command1;
    Label Label1;
    // One list for the button, the label and the custom messages, so the order between them can be
    // checked.
    std::vector<std::string> events;
};

Clickable* g_clickable = nullptr;
WNDPROC g_prevClickable = nullptr;
constexpr UINT kCustom = 0x8001;

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Notes the message and still passes it on, as it does all others.
    if (m == kCustom) g_clickable->events.push_back("custom " + std::to_string(w));
    return CallWindowProcA(g_prevClickable, h, m, w, l);
}

TEST_F(WindowProcs, PostedClicksArriveInOrderBeforeLaterPostedMessages) {
    Clickable& form = Load<Clickable>();
    // Set before the procedure is installed, since RecordingProc uses this pointer without a
    // check.
    g_clickable = &form;
    g_prevClickable = SetWindowLongA(form.hWnd(), GWL_WNDPROC, &RecordingProc);
    form.Show();

    StartTrace();
    PostMessageA(form.hWnd(), kCustom, 1, 0);
    PostMessageA(form.Label1.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(form.Label1.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostMessageA(form.Command1.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageA(form.Command1.hWnd(), WM_LBUTTONUP, 0, 0);
    PostMessageA(form.hWnd(), kCustom, 2, 0);
    EXPECT_TRUE(form.events.empty());  // queued, not delivered
    DoEvents();
    const std::vector<std::string> trace = StopTrace();

    EXPECT_EQ(form.events, (std::vector<std::string>{"custom 1", "label", "button", "custom 2"}));
    ASSERT_GE(trace.size(), 2u);
    // Entry 1 is the second post: the label's handle, message 513 (WM_LBUTTONDOWN), wParam 1
    // (MK_LBUTTON) and the packed point, 5 * 65536 + 5 = 327685.
    EXPECT_EQ(trace[1], "post " + std::to_string(form.Label1.hWnd()) + " 513 1 " + std::to_string(MAKELPARAM(5, 5)));
    EXPECT_EQ(trace.back(), "yield");
    EXPECT_FALSE(PostMessageA(0x7FFFFFF0u, kCustom, 0, 0));
}

TEST_F(WindowProcs, NotifiedPressAndReleaseClickAButtonAtOnce) {
    Clickable& form = Load<Clickable>();
    form.Show();
    StartTrace();
    // A release without a press is no click.
    SendNotifyMessageA(form.Command1.hWnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(form.events.empty());
    // No DoEvents follows: the click has to be there as soon as the release returns.
    SendNotifyMessageA(form.Command1.hWnd(), WM_LBUTTONDOWN, 0, 0);
    SendNotifyMessageA(form.Command1.hWnd(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(form.events, std::vector<std::string>{"button"});
    const std::string h = std::to_string(form.Command1.hWnd());
    // The trace lists the messages sent, not their effect, so the first release (514) appears
    // although it caused no click.
    EXPECT_EQ(StopTrace(), (std::vector<std::string>{"notify " + h + " 514 0 0", "notify " + h + " 513 0 0",
                                                     "notify " + h + " 514 0 0"}));
    // A disabled button takes no click.
    form.Command1.SetEnabled(false);
    SendNotifyMessageA(form.Command1.hWnd(), WM_LBUTTONDOWN, 0, 0);
    SendNotifyMessageA(form.Command1.hWnd(), WM_LBUTTONUP, 0, 0);
    // Still the one click from before the button was disabled.
    EXPECT_EQ(form.events.size(), 1u);
}

}  // namespace
