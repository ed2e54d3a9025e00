// Forms: geometry in twips, converted by the screen's factors.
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

// --- twips

TEST_F(Forms_, GeometryConvertsTwipsByTheScreensFactors) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel; 100 dots give 14.4,
    // rounded to 14. The two axes may differ.
    const int tx = static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchX()));
    const int ty = static_cast<int>(std::lround(1440.0 / screen->logicalDotsPerInchY()));
    EXPECT_EQ(Screen::TwipsPerPixelX(), tx);
    EXPECT_EQ(Screen::TwipsPerPixelY(), ty);
    EXPECT_EQ(Screen::Width(), screen->geometry().width() * tx);
    EXPECT_EQ(Screen::Height(), screen->geometry().height() * ty);

    class Placed : public Form {
    public:
        Placed()
            : Form(Options("placed")),
              Frame1(*this, Twips{1500, 1500, 3000, 1500}),
              Command1(*this, Twips{0, 1800, 1335, 495}, "x"),
              Label3(*this, Twips{240, 480, 1343, 495}, "y", &Frame1) {}
        // Members are built in declaration order, so Frame1 has to stay ahead of Label3, whose
        // constructor receives its address.
        Frame Frame1;
        CommandButton Command1;
        Label Label3;
    };
    Placed& form = Load<Placed>();
    // Widths by the horizontal factor, heights by the vertical one; to the nearest pixel.
    EXPECT_EQ(WidgetOf(form.Command1.hWnd())->geometry(),
              QRect(0, static_cast<int>(std::lround(1800.0 / ty)), static_cast<int>(std::lround(1335.0 / tx)),
                    static_cast<int>(std::lround(495.0 / ty))));
    // 1343 tells rounding from truncation: at 15 twips per pixel it is 89.53 pixels, so the width
    // is 90 and not 89.
    EXPECT_EQ(WidgetOf(form.Label3.hWnd())->width(), static_cast<int>(std::lround(1343.0 / tx)));
    // A frame's controls are placed inside it.
    EXPECT_EQ(WidgetOf(form.Label3.hWnd())->parentWidget(), WidgetOf(form.Frame1.hWnd()));
    // Sizes read back from whole pixels, not from the twips given: at 14 twips per pixel 1335
    // becomes 95 pixels and reads as 1330.
    EXPECT_EQ(form.Command1.Width(), static_cast<int>(std::lround(1335.0 / tx)) * tx);
    EXPECT_EQ(form.ScaleWidth(), static_cast<int>(std::lround(4500.0 / tx)) * tx);
    EXPECT_EQ(form.ScaleHeight(), static_cast<int>(std::lround(3000.0 / ty)) * ty);
    // The outer width includes the window's border, and equals the inner one where the platform
    // draws none.
    EXPECT_GE(form.Width(), form.ScaleWidth());
    form.Move(1500, 750);
    // The position is that of the outer frame, not of the client area: at 15 twips per pixel it is
    // (100, 50).
    EXPECT_EQ(WidgetOf(form.hWnd())->frameGeometry().topLeft(),
              QPoint(static_cast<int>(std::lround(1500.0 / tx)), static_cast<int>(std::lround(750.0 / ty))));
    EXPECT_EQ(form.Left(), static_cast<int>(std::lround(1500.0 / tx)) * tx);

    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    const QRect available = screen->availableGeometry();
    // The work area is in pixels, unlike the form's measures. Its right and bottom edges are
    // exclusive, so bottom is y plus height, where QRect::bottom() would be one less.
    EXPECT_EQ(area.right - area.left, available.width());
    EXPECT_EQ(area.bottom, available.y() + available.height());
    // An action that is not supported has to report failure rather than leave the caller with an
    // unfilled rectangle.
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &area, 0));
}

}  // namespace
