// The size limits of the main window: the pure computation and its fit to the work area, and the real chain of
// a loaded Form10 in which the size-limit layer answers the layer's WM_GETMINMAXINFO and passes everything else
// on. Run offscreen and again under a window manager, there also on a 1920×1080 screen at 150 % and 200 %.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/form10.h"
#include "desktop/mod_restrictsize.h"
#include "desktop/module1.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/desktop_probe.h"
#include "tests/support/recording_proc.h"
#include "tests/support/test_form.h"

namespace {

using app::Form10;
using desktop::mod_restrictsize::ClampToWorkArea;
using desktop::mod_restrictsize::ComputeSizeLimits;
using desktop::mod_restrictsize::SizeLimits;

void UnloadEverything() {
    for (platform::Form* form : platform::Forms())
        if (auto* f = dynamic_cast<Form10*>(form)) f->ExitRequested = true;
    for (platform::Form* form : platform::Forms()) platform::Unload(*form);
    probe::ProcessEventsFor(50);
}

class SizeLimitsTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadEverything(); }
};

// A main window that starts nothing by itself and is shown in the normal state, so that it can be resized.
Form10& NormalMainWindow() {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    main.Show();
    // Asked of a window the window manager has mapped (maximized), as a person would.
    QWidget& window = *platform::seams::WidgetOf(main.hWnd());
    deskprobe::WaitUntilFramed(window);
    main.SetWindowState(platform::WindowState::Normal);
    deskprobe::SettledFrameGeometry(window);
    return main;
}

QWidget& WindowOf(const platform::Form& form) { return *platform::seams::WidgetOf(form.hWnd()); }

// The outer size once the window manager (if any) has carried out what was asked.
QSize OuterSize(const platform::Form& form) { return deskprobe::SettledFrameGeometry(WindowOf(form)).size(); }

void ResizeOuter(const platform::Form& form, QSize outer) {
    QWidget& window = WindowOf(form);
    window.resize(outer - (window.frameGeometry().size() - window.size()));
    OuterSize(form);
}

// What the window's procedures answer now, as the layer asks them.
SizeLimits Answered(const platform::Form& form) {
    platform::MINMAXINFO record{};
    platform::seams::SendMinMaxInfo(form.hWnd(), record);
    return {record.ptMinTrackSize.x, record.ptMinTrackSize.y, record.ptMaxTrackSize.x, record.ptMaxTrackSize.y};
}

QSize WorkArea() {
    platform::RECT area{};
    platform::SystemParametersInfoA(platform::SPI_GETWORKAREA, 0, &area, 0);
    return {area.right - area.left, area.bottom - area.top};
}

// Within a pixel: at a scale of 1.5 the window manager's whole pixels are not all whole pixels of the program's.
::testing::AssertionResult Near(QSize got, QSize expected) {
    if (std::abs(got.width() - expected.width()) <= 1 && std::abs(got.height() - expected.height()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.width() << "x" << got.height() << " where " << expected.width() << "x"
                                         << expected.height() << " was due";
}

std::string Text(const SizeLimits& l) {
    return std::to_string(l.MinTrackWidth) + "x" + std::to_string(l.MinTrackHeight) + " to " +
           std::to_string(l.MaxTrackWidth) + "x" + std::to_string(l.MaxTrackHeight);
}

TEST(ComputeSizeLimits, RoundsEachValueHalfToEvenThenDividesDroppingTheRemainder) {
    struct Row {
        double window_w, window_h, screen_w, screen_h, tpp_x, tpp_y;
        SizeLimits expected;
        const char* why;
    };
    const Row rows[] = {
        {19380, 12015, 15360, 11520, 15, 15, {1292, 801, 1024, 768}, "design outer size at 96 dpi"},
        {1000, 1000, 1000, 1000, 15, 15, {66, 66, 66, 66}, "the remainder is dropped, not rounded"},
        {44.5, 45.5, 15, 15, 15, 15, {2, 3, 1, 1}, "44.5 goes to 44, 45.5 to 46, before dividing"},
        {420, 420, 420, 420, 14.5, 15.5, {30, 26, 30, 26}, "factors too: 14.5 goes to 14, 15.5 to 16"},
        {19380, 12015, 12000, 9000, 15, 15, {1292, 801, 800, 600}, "a minimum above the maximum is kept"},
        {3000, 2000, 15360, 11520, 12, 20, {250, 100, 1280, 576}, "widths by the horizontal factor only"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const SizeLimits got = ComputeSizeLimits(r.window_w, r.window_h, r.screen_w, r.screen_h, r.tpp_x, r.tpp_y);
        EXPECT_EQ(got.MinTrackWidth, r.expected.MinTrackWidth);
        EXPECT_EQ(got.MinTrackHeight, r.expected.MinTrackHeight);
        EXPECT_EQ(got.MaxTrackWidth, r.expected.MaxTrackWidth);
        EXPECT_EQ(got.MaxTrackHeight, r.expected.MaxTrackHeight);
    }
}

TEST(ClampToWorkArea, TheMinimumFitsTheWorkAreaAndTheMaximumNeverFallsBelowIt) {
    struct Row {
        SizeLimits limits;
        int area_w, area_h;
        SizeLimits expected;
        const char* why;
    };
    const Row rows[] = {
        {{1274, 771, 1600, 1000}, 1600, 972, {1274, 771, 1600, 1000}, "a screen that holds the design size"},
        {{1274, 771, 1274, 771}, 1274, 771, {1274, 771, 1274, 771}, "a work area of exactly the design size"},
        {{1274, 771, 1280, 720}, 1280, 701, {1274, 701, 1280, 720}, "150 % of 1920×1080: too short"},
        {{1274, 771, 960, 540}, 960, 526, {960, 526, 960, 540}, "200 %: too narrow and too short"},
        {{1292, 801, 800, 600}, 800, 600, {800, 600, 800, 600}, "a minimum above the maximum is brought down"},
        {{1292, 801, 800, 600},
         0,
         0,
         {1292, 801, 1292, 801},
         "no work area known: the maximum comes up to the minimum"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const SizeLimits got = ClampToWorkArea(r.limits, r.area_w, r.area_h);
        EXPECT_EQ(Text(got), Text(r.expected));
    }
}

TEST_F(SizeLimitsTest, LoadWritesTheLimitsFromTheWindowsOuterSizeAndTheScreen) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    const SizeLimits& limits = desktop::mod_restrictsize::Limits();
    const int tppX = platform::Screen::TwipsPerPixelX();
    const int tppY = platform::Screen::TwipsPerPixelY();
    // The outer size before the first show: the design client area of 19080 × 11190 twips and the frame.
    EXPECT_EQ(limits.MinTrackWidth, main.Width() / tppX);
    EXPECT_EQ(limits.MinTrackHeight, main.Height() / tppY);
    EXPECT_GE(limits.MinTrackWidth, 19080 / tppX);
    EXPECT_GE(limits.MinTrackHeight, 11190 / tppY);
    EXPECT_EQ(limits.MaxTrackWidth, platform::Screen::Width() / tppX);
    EXPECT_EQ(limits.MaxTrackHeight, platform::Screen::Height() / tppY);
    EXPECT_EQ(desktop::mod_restrictsize::PrevSizeLimitProc(), &platform::Form::DefaultProc);
}

TEST_F(SizeLimitsTest, TheAnswerFitsTheWorkAreaAndIsTheDesignSizeWhereverThatFits) {
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    const SizeLimits design = desktop::mod_restrictsize::Limits();
    const SizeLimits answered = Answered(main);
    const QSize area = WorkArea();
    SCOPED_TRACE("design " + Text(design) + ", answered " + Text(answered) + ", work area " +
                 std::to_string(area.width()) + "x" + std::to_string(area.height()));
    EXPECT_LE(answered.MinTrackWidth, area.width());
    EXPECT_LE(answered.MinTrackHeight, area.height());
    EXPECT_GE(answered.MaxTrackWidth, answered.MinTrackWidth);
    EXPECT_GE(answered.MaxTrackHeight, answered.MinTrackHeight);
    // Each dimension on its own: the design size where the work area holds it, the work area where not.
    EXPECT_EQ(answered.MinTrackWidth, std::min(design.MinTrackWidth, area.width()));
    EXPECT_EQ(answered.MinTrackHeight, std::min(design.MinTrackHeight, area.height()));
    EXPECT_EQ(answered.MaxTrackWidth, design.MaxTrackWidth);
    EXPECT_EQ(answered.MaxTrackHeight, design.MaxTrackHeight);
}

TEST_F(SizeLimitsTest, TheWindowCannotBeDraggedBelowItsMinimumNorAboveItsMaximum) {
    Form10& main = NormalMainWindow();
    const SizeLimits limits = Answered(main);
    const QSize minimum(limits.MinTrackWidth, limits.MinTrackHeight);
    const QSize maximum(limits.MaxTrackWidth, limits.MaxTrackHeight);

    ResizeOuter(main, QSize(50, 50));
    EXPECT_TRUE(Near(OuterSize(main), minimum));
    ResizeOuter(main, QSize(5000, 5000));
    EXPECT_TRUE(Near(OuterSize(main), maximum));
    if (minimum.height() < maximum.height()) {
        const int between = (minimum.height() + maximum.height()) / 2;
        ResizeOuter(main, QSize(minimum.width(), between));
        EXPECT_NEAR(OuterSize(main).height(), between, 1);
    }

    // Both limits reach the window as answered.
    QWidget& window = WindowOf(main);
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_EQ(window.minimumSize() + frame, minimum);
    EXPECT_EQ(window.maximumSize() + frame, maximum);
}

// A window of another size stands for a screen that changed between two loads: the offscreen test screen
// cannot change its size, and what matters is that the newest load's values serve every window.
class OtherSizeForm : public platform::Form {
public:
    OtherSizeForm() : platform::Form(probe::TestFormOptions({}, {}, 6000, 4500)) {}
};

TEST_F(SizeLimitsTest, TheNewestLoadsLimitsHoldForEveryWindow) {
    Form10& main = NormalMainWindow();
    ResizeOuter(main, QSize(50, 50));
    const QSize before = OuterSize(main);

    OtherSizeForm& later = platform::Load<OtherSizeForm>();
    desktop::mod_restrictsize::RestrictSize(later);
    const SizeLimits& limits = desktop::mod_restrictsize::Limits();
    EXPECT_EQ(limits.MinTrackWidth, later.Width() / platform::Screen::TwipsPerPixelX());
    EXPECT_LT(limits.MinTrackWidth, before.width());

    // The main window is asked again at its next show and takes the new minimum.
    main.Hide();
    main.Show();
    deskprobe::WaitUntilFramed(WindowOf(main));
    ResizeOuter(main, QSize(50, 50));
    EXPECT_EQ(OuterSize(main), QSize(limits.MinTrackWidth, limits.MinTrackHeight));
}

// A window of a kind already framed once is predicted from that answer (each pop-up would otherwise wait for the
// window manager again); a window of another kind gets the frame of its own kind, before and after it is shown.
class FixedToolForm : public platform::Form {
public:
    static platform::FormOptions Options() {
        platform::FormOptions o = probe::TestFormOptions("FixedToolForm", "tool", 4500, 3000);
        o.border = platform::BorderStyle::FixedSingle;
        o.showInTaskbar = false;
        o.maxButton = false;
        return o;
    }
    FixedToolForm() : platform::Form(Options()) {}
};

TEST_F(SizeLimitsTest, EachKindOfWindowIsPredictedTheFrameItsShowGets) {
    if (!deskprobe::UnderWindowManager()) GTEST_SKIP() << "needs the window manager of tests/under_x.sh";
    Form10& main = platform::Load<Form10>();
    main.Timer4.SetEnabled(false);
    Form10& popup = platform::Load<Form10>();
    popup.Timer4.SetEnabled(false);
    EXPECT_EQ(popup.Width(), main.Width());
    EXPECT_EQ(popup.Height(), main.Height());
    EXPECT_EQ(desktop::mod_restrictsize::Limits().MinTrackWidth, popup.Width() / platform::Screen::TwipsPerPixelX());

    const int tppX = platform::Screen::TwipsPerPixelX();
    const int tppY = platform::Screen::TwipsPerPixelY();
    FixedToolForm& tool = platform::Load<FixedToolForm>();
    const QSize client(tool.ScaleWidth() / tppX, tool.ScaleHeight() / tppY);
    const QSize predictedFrame = QSize(tool.Width() / tppX, tool.Height() / tppY) - client;
    tool.Show();
    QWidget& window = WindowOf(tool);
    deskprobe::WaitUntilFramed(window);
    EXPECT_TRUE(Near(deskprobe::SettledFrameGeometry(window).size() - window.size(), predictedFrame)) << "its frame";
}

// --- the layer passes everything else on

using recorder::PlainForm;
using recorder::Seen;
std::vector<Seen>& g_seen = recorder::SeenMessages();
constexpr platform::LRESULT kBeneathResult = recorder::kResult;

TEST_F(SizeLimitsTest, OtherMessagesReachTheEarlierProcedureUnchangedAndTheirResultsComeBack) {
    PlainForm& form = platform::Load<PlainForm>();
    g_seen.clear();
    recorder::InstallBeneath(form.hWnd());
    desktop::mod_restrictsize::RestrictSize(form);
    ASSERT_EQ(platform::GetWindowProc(form.hWnd()), &desktop::mod_restrictsize::SizeLimitWndProc);
    ASSERT_EQ(desktop::mod_restrictsize::PrevSizeLimitProc(), &recorder::Record);

    // Before the window is first shown, as afterwards.
    const std::vector<Seen> sent = {{form.hWnd(), 0x0401, 0xFFFFFFFFu, -1},
                                    {form.hWnd(), platform::WM_LBUTTONUP, 7, platform::MAKELPARAM(3, 4)},
                                    {form.hWnd(), platform::WM_QUERYENDSESSION, 0, 0x7FFFFFFF}};
    for (const Seen& s : sent) EXPECT_EQ(platform::SendMessageA(s.hwnd, s.msg, s.wParam, s.lParam), kBeneathResult);
    EXPECT_EQ(g_seen, sent);

    // WM_GETMINMAXINFO is answered here: only the two tracking sizes change, and nothing goes further down.
    g_seen.clear();
    platform::MINMAXINFO record;
    std::memset(&record, 0x5A, sizeof record);
    const platform::MINMAXINFO system = record;
    EXPECT_EQ(platform::seams::SendMinMaxInfo(form.hWnd(), record), 0);
    EXPECT_TRUE(g_seen.empty());
    const SizeLimits limits =
        ClampToWorkArea(desktop::mod_restrictsize::Limits(), WorkArea().width(), WorkArea().height());
    EXPECT_EQ(record.ptMinTrackSize.x, limits.MinTrackWidth);
    EXPECT_EQ(record.ptMinTrackSize.y, limits.MinTrackHeight);
    EXPECT_EQ(record.ptMaxTrackSize.x, limits.MaxTrackWidth);
    EXPECT_EQ(record.ptMaxTrackSize.y, limits.MaxTrackHeight);
    EXPECT_EQ(std::memcmp(&record, &system, offsetof(platform::MINMAXINFO, ptMinTrackSize)), 0);

    form.Show();
    g_seen.clear();
    EXPECT_EQ(platform::SendMessageA(form.hWnd(), 0x0402, 1, 2), kBeneathResult);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{form.hWnd(), 0x0402, 1, 2}}));
}

}  // namespace

namespace {

// --- under a real window manager

// A resize asked from outside, as a drag of a border is, stops where the limits say: the window manager holds
// the window to the hints the layer gave it.
TEST_F(SizeLimitsTest, UnderAWindowManagerAResizeFromOutsideStopsAtTheLimits) {
    if (!deskprobe::UnderWindowManager()) GTEST_SKIP() << "needs the window manager of tests/under_x.sh";
    Form10& main = NormalMainWindow();
    QWidget& window = WindowOf(main);
    ASSERT_TRUE(deskprobe::WaitUntilFramed(window));
    const SizeLimits limits = Answered(main);
    const QSize frame = window.frameGeometry().size() - window.size();
    const qreal ratio = window.devicePixelRatioF();  // xdotool counts the screen's pixels
    auto resizeFromOutside = [&](QSize outer) {
        const QSize client = outer - frame;
        deskprobe::Xdotool({"windowsize", deskprobe::WindowId(window), QString::number(qRound(client.width() * ratio)),
                            QString::number(qRound(client.height() * ratio))});
        return OuterSize(main);
    };
    const QSize minimum(limits.MinTrackWidth, limits.MinTrackHeight);
    const QSize maximum(limits.MaxTrackWidth, limits.MaxTrackHeight);
    // Between the limits first, so that the test sees that a request from outside is carried out at all.
    if (minimum.height() + 40 < maximum.height()) {
        const QSize between(minimum.width(), minimum.height() + 20);
        EXPECT_NEAR(resizeFromOutside(between).height(), between.height(), 1);
    }
    const QSize small = resizeFromOutside(QSize(200, 150));
    EXPECT_NEAR(small.width(), minimum.width(), 1);
    EXPECT_NEAR(small.height(), minimum.height(), 1);
    const QSize large = resizeFromOutside(QSize(5000, 5000));
    EXPECT_NEAR(large.width(), maximum.width(), 1);
    EXPECT_NEAR(large.height(), maximum.height(), 1);
}

}  // namespace
