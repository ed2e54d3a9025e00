// The size limits of the main window: the pure computation, and the real chain of a loaded Form10 in which
// the size-limit layer answers the layer's WM_GETMINMAXINFO and passes everything else on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <unistd.h>

#include <cstdio>

#include <cstring>
#include <vector>

#include "app/form10.h"
#include "desktop/mod_restrictsize.h"
#include "desktop/module1.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/recording_proc.h"

namespace {

using app::Form10;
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
    main.SetWindowState(platform::WindowState::Normal);
    probe::ProcessEventsFor(100);
    return main;
}

QSize OuterSize(const Form10& form) { return platform::seams::WidgetOf(form.hWnd())->frameGeometry().size(); }

void ResizeOuter(const Form10& form, QSize outer) {
    QWidget* window = platform::seams::WidgetOf(form.hWnd());
    window->resize(outer - (window->frameGeometry().size() - window->size()));
    probe::ProcessEventsFor(50);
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

TEST_F(SizeLimitsTest, TheWindowCannotBeDraggedBelowItsMinimumNorAboveTheScreen) {
    Form10& main = NormalMainWindow();
    const SizeLimits limits = desktop::mod_restrictsize::Limits();
    const QSize minimum(limits.MinTrackWidth, limits.MinTrackHeight);
    const QSize maximum(limits.MaxTrackWidth, limits.MaxTrackHeight);

    // Each dimension on its own: where the minimum lies below the maximum both hold; where the design size
    // is wider or taller than the screen (the 800-pixel test screen is narrower than the window), the minimum
    // is passed as it is and wins.
    ResizeOuter(main, QSize(50, 50));
    EXPECT_EQ(OuterSize(main), minimum);
    ResizeOuter(main, QSize(5000, 5000));
    EXPECT_EQ(OuterSize(main), minimum.expandedTo(maximum));
    if (minimum.height() < maximum.height()) {
        const int between = (minimum.height() + maximum.height()) / 2;
        ResizeOuter(main, QSize(minimum.width(), between));
        EXPECT_EQ(OuterSize(main).height(), between);
    }

    // Both limits reach the window as answered, neither clamped to the other.
    QWidget* window = platform::seams::WidgetOf(main.hWnd());
    const QSize frame = window->frameGeometry().size() - window->size();
    EXPECT_EQ(window->minimumSize() + frame, minimum);
    EXPECT_EQ(window->maximumSize() + frame, maximum);
}

// A window of another size stands for a screen that changed between two loads: the offscreen test screen
// cannot change its size, and what matters is that the newest load's values serve every window.
class OtherSizeForm : public platform::Form {
public:
    OtherSizeForm() : platform::Form(Options()) {}
    static platform::FormOptions Options() {
        platform::FormOptions o;
        o.clientWidth = 6000;
        o.clientHeight = 4500;
        return o;
    }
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
    ResizeOuter(main, QSize(50, 50));
    EXPECT_EQ(OuterSize(main), QSize(limits.MinTrackWidth, limits.MinTrackHeight));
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
    const SizeLimits& limits = desktop::mod_restrictsize::Limits();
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

// --- under a real window manager

bool InChild() { return !qEnvironmentVariableIsEmpty("ZANTORO_CHILD_MODE"); }

// The main window on the X display of the parent's Xvfb and openbox: shrunk by a resize request from outside,
// as a drag does, it prints its outer height and the design outer height (design client area and the frame).
TEST(SizeLimitsChild, DISABLED_UnderOpenbox) {
    if (!InChild()) GTEST_SKIP();
    Form10& main = NormalMainWindow();
    QWidget* window = platform::seams::WidgetOf(main.hWnd());
    probe::ProcessEventsFor(1000);  // framed by the window manager
    const QSize frame = window->frameGeometry().size() - window->size();
    const int designHeight = 11190 / platform::Screen::TwipsPerPixelY() + frame.height();
    const QString id = QString::number(window->winId());
    // Taller first, so that the test can see that a request from outside is carried out at all.
    QProcess::execute("xdotool", {"windowsize", "--sync", id, "1400", "900"});
    probe::ProcessEventsFor(500);
    const int grown = window->frameGeometry().height();
    QProcess::execute("xdotool", {"windowsize", id, "300", "200"});
    probe::ProcessEventsFor(1000);
    std::printf("frame %d grown %d outer %d design %d\n", frame.height(), grown, window->frameGeometry().height(),
                designHeight);
    std::fflush(stdout);
    UnloadEverything();
}

// Starts a display server on a free display and a window manager on it; both end with this object.
class XDisplay {
public:
    XDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        server_.setProgram("Xvfb");
        server_.setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        server_.setChildProcessModifier([fd = fds[0]] { ::close(fd); });
        server_.start();
        ::close(fds[1]);
        char buffer[16] = {};
        const ssize_t got = server_.waitForStarted() ? ::read(fds[0], buffer, sizeof buffer - 1) : -1;
        ::close(fds[0]);
        if (got <= 0) return;
        display_ = ":" + QString::fromLatin1(buffer).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        wm_.setProcessEnvironment(env);
        wm_.start("openbox", {});
        wm_.waitForStarted();
        probe::ProcessEventsFor(1500);  // lets the window manager take the display
    }
    ~XDisplay() {
        for (QProcess* p : {&wm_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill(), p->waitForFinished();
        }
    }
    QString Display() const { return display_; }

private:
    QProcess server_, wm_;
    QString display_;
};

TEST(SizeLimitsUnderAWindowManager, TheWindowIsNeverShorterThanItsDesignOuterSize) {
    if (InChild()) GTEST_SKIP();
    XDisplay x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZANTORO_CHILD_MODE", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", x.Display());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=SizeLimitsChild.DISABLED_UnderOpenbox"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    int frame = -1, grown = -1, outer = -1, design = -1;
    for (const QString& line : out.split('\n'))
        if (line.startsWith("frame "))
            std::sscanf(line.toLatin1().constData(), "frame %d grown %d outer %d design %d", &frame, &grown, &outer, &design);
    ASSERT_GT(frame, 0) << "the window manager frames the window: " << out.toStdString()
                        << child.readAllStandardError().right(2000).toStdString();
    ASSERT_GT(grown, design) << "the resize requests reach the window";
    EXPECT_GE(outer, design);
    EXPECT_LT(outer, grown);
}
