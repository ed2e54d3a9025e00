// Controls: their order, colours, masks and input method, combo and check boxes, menus and the topmost state.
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

// --- controls

class Controls : public Form {
public:
    // Members are built in the order they are declared, whatever the order of this list, and the
    // controls register with the form as they are built. The stacking test depends on that order,
    // so a control moved in the class changes what it sees.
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
    // Its 4500 by 3000 twips cover every other control, the lowest of which ends at 1800 + 300 =
    // 2100, so it would hide them if it were not at the bottom.
    Shape Shape1;
    CommandButton Command1;
    Label Label1;
    TextBox Text1;
    ComboBox Combo1;
    CheckBox Check1;
    // Stays declared ahead of the three entries, whose constructors take it as their parent.
    Menu mnuRight;
    Menu mnuShow;
    Menu mnuSep;
    Menu mnuExit;
};

TEST_F(Forms_, WindowlessControlsLieUnderWindowedOnesAndTheShapeUnderAll) {
    Controls& form = Load<Controls>();
    const std::vector<HWND> order = GetChildWindows(form.hWnd());
    // The menus have no child window, so six handles remain. This must be an ASSERT: on an empty
    // list back() and size() - 2 below would be invalid.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back(), form.Shape1.hWnd());
    // The list runs from top to bottom. Label1 is built after Command1 and yet lies beneath it, at
    // index 4 of 6, because windowless controls go under windowed ones; Check1, built last, is on
    // top.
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
    // The sample is taken near the lower edge because a pixel on the caption's text would not have
    // the background colour, and the comparison is exact.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 4), QColor(0, 255, 255));

    form.Text1.SetText("秘密");
    form.Text1.SetPasswordChar('*');
    form.Text1.SetImeOff();
    auto* edit = static_cast<QLineEdit*>(WidgetOf(form.Text1.hWnd()));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(edit->inputMethodHints() & Qt::ImhSensitiveData);
    // The mask changes only what is displayed; the stored text reads back unmasked.
    EXPECT_EQ(form.Text1.Text(), "秘密");
}

TEST_F(Forms_, ComboBoxChoosesNothingUntilToldAndClicksOnAChange) {
    Controls& form = Load<Controls>();
    int clicks = 0;
    std::string seen;
    form.Combo1.Click = [&] {
        ++clicks;
        // Reading the text inside the handler shows that the new choice is already in place when
        // Click runs.
        seen = form.Combo1.Text();
    };
    form.Combo1.AddItem("北京");
    form.Combo1.AddItem("上海");
    form.Combo1.SetItemData(1, 42);
    // A plain QComboBox selects the first item added to an empty list, so -1 with no click has to
    // be kept on purpose.
    EXPECT_EQ(form.Combo1.ListIndex(), -1);
    EXPECT_EQ(form.Combo1.Text(), "");
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(form.Combo1.ListCount(), 2);
    EXPECT_EQ(form.Combo1.List(1), "上海");
    // An index past the two items gives an empty string, not an error.
    EXPECT_EQ(form.Combo1.List(5), "");
    EXPECT_EQ(form.Combo1.ItemData(1), 42);
    form.Combo1.SetListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, "上海");
    form.Combo1.SetListIndex(1);  // no change, no click
    EXPECT_EQ(clicks, 1);
    // The arrow keys choose too.
    form.Show();
    QWidget* combo = WidgetOf(form.Combo1.hWnd());
    // From index 1 the Up key moves to index 0, which is a change and so the second click.
    // sendEvent delivers at once, so the counts can be checked without running the event loop.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &up);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(seen, "北京");
}

TEST_F(Forms_, CheckBoxValuesAndMenus) {
    Controls& form = Load<Controls>();
    // Ending on 0 makes the last step a real change back from 2.
    for (std::int16_t value : {1, 2, 0}) {
        form.Check1.SetValue(value);
        EXPECT_EQ(form.Check1.Value(), value);
    }
    // Compares addresses, so the entries must be the form's own members, in order and with the
    // separator counted.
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
    // Must be armed before PopupMenu, which blocks: the callback runs in the menu's own event
    // loop. If no popup is open it returns early, shown stays empty and the checks below fail.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        for (QAction* action : popup->actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        popup->actions().back()->trigger();
        // Triggering an action from code does not close a QMenu, so without this PopupMenu would
        // not return.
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
    // The two flags make the call ignore the zeros given for place and size. Changing window flags
    // in Qt hides a visible window, hence the checks on visibility and geometry after it.
    EXPECT_TRUE(SetWindowPos(form.hWnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), before);
}

}  // namespace
