// The settings dialog Form1 through its real widgets: typed into, list entries chosen, OK pressed, the real file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "account/account_file.h"
#include "account/account_values.h"
#include "account/form1.h"
#include "account/local_today.h"
#include "account/scramble_password.h"
#include "account/station_list.h"
#include "platform/codepage.h"
#include "platform/forms.h"
#include "platform/linefile.h"
#include "platform/msgbox.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/widgets.h"
#include "tests/support/account_probe.h"
#include "tests/support/test_form.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;
using account::Form1;

namespace {

using accountprobe::FileBytes;
using accountprobe::FilePath;
using accountprobe::WriteFile;

// Finds the Qt widget behind a control through its window handle, so that the tests can send it
// events and read its real state.
QWidget* W(const platform::Control& control) { return platform::seams::WidgetOf(control.hWnd()); }
template <class T>
T* As(const platform::Control& control) {
    // qobject_cast yields null when the widget is of another class, and the callers dereference
    // the result at once, so T must match the control.
    return qobject_cast<T*>(W(control));
}

// Runs the event queue three times, so that work posted while one round is handled gets its turn
// in a later one.
void Settle() {
    for (int i = 0; i < 3; ++i) probe::ProcessEventsOnce();
}

// Keys as a person presses them: to whatever has the focus.
void Press(int key, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    // A failed ASSERT returns from Press alone, and the calling script carries on. It also
    // requires Press to return void.
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
void Type(const std::string& text) {
    // Sends one key press per UTF-16 unit with key code 0, so the text alone says what was typed.
    // The Chinese characters used here are one unit each.
    for (QChar c : QString::fromUtf8(text)) Press(0, QString(c));
}

// Sends press and release to the middle of the widget. The held-buttons argument is the left
// button for the press and none for the release, as in a real click.
void Click(const platform::Control& control) {
    QWidget* widget = W(control);
    const QPointF centre = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Searches the loaded forms by type. Null means that the dialog is not loaded, which the tests use
// as their sign that it has closed.
Form1* OpenDialog() {
    for (platform::Form* form : platform::Forms())
        if (auto* dialog = dynamic_cast<Form1*>(form)) return dialog;
    return nullptr;
}

// Gives each test an absent account file, default values in memory and message boxes that are
// recorded and answered by a hook. The tests act on the dialog inside WithDialog, and check the
// boxes, the file and the values afterwards.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // remove_all also clears a directory at this path, which the failed-save test creates.
        fs::remove_all(FilePath());
        account::Values() = {};
        // The hook holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        platform::seams::SetMessageBoxHook([this](const platform::MessageBoxCall& call) {
            boxes.push_back(call);
            return platform::vbOK;
        });
    }
    void TearDown() override {
        platform::seams::SetMessageBoxHook({});
        fs::remove_all(FilePath());
    }

    // Opens the dialog modally, as the program does, and runs script inside its modal loop. Returns whether
    // the dialog was closed by the script; a dialog left open is closed afterwards so the test goes on.
    bool WithDialog(const std::function<void(Form1&)>& script) {
        bool closedByScript = false;
        // The script is queued before the dialog opens, because ShowSettingsDialog blocks; the
        // modal loop then runs it. Capturing locals by reference works since they outlive that
        // call.
        QTimer::singleShot(0, [&] {
            Form1* dialog = OpenDialog();
            if (!dialog) {
                ADD_FAILURE() << "the dialog is not loaded";
                return;
            }
            // Press needs a focus widget, and focus may arrive a little after the form is loaded,
            // so the script waits for it.
            probe::WaitUntil([&] { return QApplication::focusWidget() != nullptr; }, 10000);
            script(*dialog);
            Settle();
            // The result is taken before a leftover dialog is unloaded; the other way round, every
            // script would seem to have closed it. Without the unload, the modal call would not
            // come back.
            closedByScript = OpenDialog() == nullptr;
            if (Form1* still = OpenDialog()) platform::Unload(*still);
        });
        account::ShowSettingsDialog();
        Settle();  // lets the unloaded form go
        return closedByScript;
    }

    // Extracts the prompts in the order shown, so that a test can compare the whole sequence and
    // notice a surplus box.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : boxes) prompts.push_back(box.prompt);
        return prompts;
    }

    // Grows over the whole test, across several WithDialog calls; a test that counts boxes per
    // round must clear it itself.
    std::vector<platform::MessageBoxCall> boxes;
};

}  // namespace

TEST_F(SettingsDialog, WindowAndControlsAsDesigned) {
    WithDialog([](Form1& f) {
        QWidget* window = platform::seams::WidgetOf(f.hWnd());
        EXPECT_EQ(f.Caption(), "用户名/密码设置");
        EXPECT_EQ(f.ScaleWidth(), 5610);
        EXPECT_EQ(f.ScaleHeight(), 4065);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed single border
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->isModal());
        EXPECT_FALSE(window->windowIcon().isNull());

        const struct {
            const platform::Control& control;
            int left, top, width, height;
        } places[] = {
            {f.Check1, 1560, 3240, 1575, 375}, {f.Text4, 1560, 2295, 2865, 300},    {f.Combo2, 1560, 2295, 3135, 300},
            {f.Text3, 1560, 1935, 2865, 300},  {f.Command1, 3480, 3120, 1215, 495}, {f.Text2, 1440, 960, 3255, 375},
            {f.Text1, 1440, 480, 3255, 375},   {f.Combo1, 1560, 1935, 3135, 300},   {f.Label4, 960, 2325, 615, 255},
            {f.Label3, 960, 1965, 615, 255},   {f.Label2, 720, 1020, 615, 255},     {f.Label1, 720, 540, 615, 255},
            {f.Label6, 720, 1440, 4800, 255},
        };
        for (const auto& p : places) {
            EXPECT_EQ(p.control.Left(), p.left);
            EXPECT_EQ(p.control.Top(), p.top);
            EXPECT_EQ(p.control.Width(), p.width);
            EXPECT_EQ(p.control.Height(), p.height);
        }
        EXPECT_EQ(f.Label1.Caption(), "用户名");
        EXPECT_EQ(f.Label2.Caption(), "密码");
        EXPECT_EQ(f.Label3.Caption(), "始发：");
        EXPECT_EQ(f.Label4.Caption(), "终点：");
        EXPECT_EQ(f.Command1.Caption(), "确定");
        EXPECT_FALSE(f.Check1.Visible());
        // The travel date's row below the route, its label's colon under the route's; 填写后查询 beside OK.
        const struct {
            const platform::Control& control;
            int left, top, width, height;
        } added[] = {
            {f.Label5, 480, 2685, 1035, 255},
            {f.Combo3, 1560, 2655, 1335, 300},
            {f.DTPicker1, 2955, 2655, 1740, 300},
            {f.Check2, 1560, 3210, 1800, 300},
        };
        for (const auto& p : added) {
            EXPECT_EQ(p.control.Left(), p.left);
            EXPECT_EQ(p.control.Top(), p.top);
            EXPECT_EQ(p.control.Width(), p.width);
            EXPECT_EQ(p.control.Height(), p.height);
            EXPECT_TRUE(p.control.Visible());
        }
        EXPECT_EQ(f.Label5.Caption(), "出发日期：");
        EXPECT_EQ(As<QCheckBox>(f.Check2)->text(), "填写后查询");
        EXPECT_FALSE(As<QComboBox>(f.Combo3)->isEditable());  // a list to choose from, nothing typed
        std::vector<std::string> entries;
        for (int i = 0; i < f.Combo3.ListCount(); ++i) entries.push_back(f.Combo3.List(i));
        EXPECT_EQ(entries, (std::vector<std::string>{"不填", "今天", "明天", "后天", "3 天后", "4 天后", "5 天后",
                                                     "6 天后", "7 天后", "8 天后", "9 天后", "10 天后", "11 天后",
                                                     "12 天后", "13 天后", "14 天后", "指定日期"}));
        EXPECT_TRUE(As<QDateEdit>(f.DTPicker1)->calendarPopup());
        EXPECT_FALSE(f.Label6.Visible());  // only when the keyring could not give the password
        EXPECT_EQ(As<QLineEdit>(f.Text2)->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(W(f.Text2)->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_FALSE(As<QPushButton>(f.Command1)->isDefault());
        EXPECT_FALSE(As<QPushButton>(f.Command1)->autoDefault());

        // Each station field lies in front of its list and leaves the list's drop-down button showing.
        for (auto [field, list] : {std::pair{&f.Text3, &f.Combo1}, std::pair{&f.Text4, &f.Combo2}}) {
            const QWidgetList siblings = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            EXPECT_GT(siblings.indexOf(W(*field)), siblings.indexOf(W(*list)));
            QWidget* buttonStrip = window->childAt(W(*list)->geometry().right() - 2, W(*list)->geometry().center().y());
            EXPECT_TRUE(buttonStrip == W(*list) || W(*list)->isAncestorOf(buttonStrip));
            QWidget* fieldArea = window->childAt(W(*field)->geometry().center());
            EXPECT_TRUE(fieldArea == W(*field) || W(*field)->isAncestorOf(fieldArea));
        }
    });
}

TEST_F(SettingsDialog, CentredOnItsOwner) {
    struct Owner : platform::Form {
        Owner() : platform::Form(probe::TestFormOptions({}, "owner", 9000, 7000)) {}
    };
    Owner& owner = platform::Load<Owner>();
    owner.Show();
    owner.Move(1500, 1200);
    Settle();
    const QPoint ownerCentre = platform::seams::WidgetOf(owner.hWnd())->frameGeometry().center();
    WithDialog([&](Form1& f) {
        const QPoint centre = platform::seams::WidgetOf(f.hWnd())->frameGeometry().center();
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 4);
    });
    platform::Unload(owner);
    Settle();
}

TEST_F(SettingsDialog, ListsHoldTheStationsUnsortedWithItemDataZero) {
    WithDialog([](Form1& f) {
        const auto& stations = account::StationList();
        for (platform::ComboBox* list : {&f.Combo1, &f.Combo2}) {
            ASSERT_EQ(list->ListCount(), int(stations.size()));
            for (int i = 0; i < list->ListCount(); ++i) {
                ASSERT_EQ(list->List(i), stations[i]) << i;
                ASSERT_EQ(list->ItemData(i), 0);
            }
            // Filling the lists must not choose anything: -1 means no entry is selected.
            EXPECT_EQ(list->ListIndex(), -1);
        }
    });
}

TEST_F(SettingsDialog, FocusStartsInText1AndTabFollowsTheDesignedOrder) {
    WithDialog([](Form1& f) {
        EXPECT_EQ(QApplication::focusWidget(), W(f.Text1));
        // The travel date's row comes after the route, the designed order before it unchanged.
        const std::vector<const platform::Control*> order = {&f.Text2, &f.Command1, &f.Combo1,    &f.Text3,  &f.Combo2,
                                                             &f.Text4, &f.Combo3,   &f.DTPicker1, &f.Check2, &f.Text1};
        for (const platform::Control* next : order) {
            Press(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus == W(*next) || W(*next)->isAncestorOf(focus));
        }
    });
}

TEST_F(SettingsDialog, NoFileOpensEmptyAndOkWritesEmptyLinesAndModeOne) {
    const bool closed = WithDialog([](Form1& f) {
        for (const platform::TextBox* field : {&f.Text1, &f.Text2, &f.Text3, &f.Text4}) EXPECT_EQ(field->Text(), "");
        EXPECT_EQ(f.Check1.Value(), 1);
        Click(f.Command1);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"设置成功！"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, 0);
    EXPECT_EQ(boxes[0].title, platform::AppTitle());
    EXPECT_EQ(FileBytes(), "\r\n\r\n\r\n\r\n 1 \r\n\r\n0\r\n");
    EXPECT_EQ(account::Values().queryMode.value, 1);
}

TEST_F(SettingsDialog, TypedAndChosenValuesAreSavedTrimmedAndTakeEffectAtOnce) {
    const auto& stations = account::StationList();
    const bool closed = WithDialog([&](Form1& f) {
        Type(" user name ");
        Press(Qt::Key_Tab);
        Type(" p{a}ss ");
        Press(Qt::Key_Tab);  // Command1
        Press(Qt::Key_Tab);  // Combo1
        Press(Qt::Key_Down);
        EXPECT_EQ(f.Text3.Text(), stations[0]);
        Press(Qt::Key_Down);
        EXPECT_EQ(f.Text3.Text(), stations[1]);
        Press(Qt::Key_Tab);  // Text3, its text selected as a tab selects it: typing after the choice edits the field
        Press(Qt::Key_End);
        Type("x");
        EXPECT_EQ(f.Text3.Text(), stations[1] + "x");
        EXPECT_EQ(f.Combo1.ListIndex(), 1);
        Press(Qt::Key_Tab);  // Combo2
        Type("不存");        // only the list's hidden edit part changes
        EXPECT_EQ(f.Text4.Text(), "");
        Press(Qt::Key_Tab);  // Text4
        Type("不在表中站 ");
        Click(f.Command1);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"设置成功！"});
    const account::AccountValues expected{{"user name", "p{a}ss"}, {stations[1] + "x", "不在表中站"}, {1}};
    EXPECT_EQ(account::Values(), expected);
    account::Values() = {};
    account::LoadAccount();
    EXPECT_EQ(account::Values(), expected);
}

TEST_F(SettingsDialog, ChoosingAnEntryReplacesTheTypedText) {
    WithDialog([](Form1& f) {
        f.Text4.SetFocus();
        Type("typed");
        f.Combo2.SetFocus();
        Press(Qt::Key_Down);
        EXPECT_EQ(f.Text4.Text(), account::StationList()[0]);
        // A choice made from code fills the field just as the arrow key does.
        f.Combo2.SetListIndex(946);
        EXPECT_EQ(f.Text4.Text(), "株洲西。");
    });
}

TEST_F(SettingsDialog, LoadsTheFileIntoItsFieldsTrimmedWithThePlainPassword) {
    WriteFile(
        platform::ToAnsi("  张三 \r\n " + account::ScramblePassword("pw 1") + " \r\n 北京\r\n株洲西。 \r\n 2 \r\n"));
    account::Values() = {{"values", "are"}, {"not", "read"}, {1}};
    WithDialog([](Form1& f) {
        EXPECT_EQ(f.Text1.Text(), "张三");
        EXPECT_EQ(f.Text2.Text(), "pw 1");
        EXPECT_EQ(f.Text3.Text(), "北京");
        EXPECT_EQ(f.Text4.Text(), "株洲西。");
        EXPECT_EQ(f.Check1.Value(), 2);
    });
}

TEST_F(SettingsDialog, QueryModeOnTheFileIsCarriedThroughOk) {
    const struct {
        const char* line5;
        const char* written;
    } cases[] = {{" 0 ", " 0 "},  {" 2 ", " 2 "}, {" 1 ", " 1 "}, {"5", " 1 "},
                 {"text", " 1 "}, {"-1", " 1 "},  {"", " 1 "}};
    for (const auto& c : cases) {
        WriteFile("u\r\n\r\na\r\nb\r\n" + std::string(c.line5) + "\r\n");
        boxes.clear();
        EXPECT_TRUE(WithDialog([](Form1& f) { Click(f.Command1); })) << c.line5;
        EXPECT_EQ(Prompts(), std::vector<std::string>{"设置成功！"});
        EXPECT_EQ(FileBytes(), "u\r\n\r\na\r\nb\r\n" + std::string(c.written) + "\r\n\r\n0\r\n") << c.line5;
    }
}

TEST_F(SettingsDialog, EnterAndEscPressNoButton) {
    const bool closed = WithDialog([](Form1& f) {
        for (const platform::TextBox* field : {&f.Text1, &f.Text2, &f.Text3, &f.Text4}) {
            W(*field)->setFocus();
            // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both
            // are tried in each field.
            Press(Qt::Key_Return, "\r");
            Press(Qt::Key_Enter, "\r");
            Press(Qt::Key_Escape, "\x1b");
        }
        // Lets a close that was merely posted take effect; otherwise the check below could find
        // the dialog still open by accident.
        Settle();
        EXPECT_NE(OpenDialog(), nullptr);
    });
    // False because the script left the dialog open and WithDialog had to unload it.
    EXPECT_FALSE(closed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(FilePath()));
}

TEST_F(SettingsDialog, CloseBoxSavesNothing) {
    const bool closed = WithDialog([](Form1& f) {
        Type("someone");
        platform::seams::WidgetOf(f.hWnd())->close();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(FilePath()));
    EXPECT_EQ(account::Values().credentials.UserName, "");
}

TEST_F(SettingsDialog, FailedSaveShowsItsDescriptionAndKeepsTheDialogOpen) {
    fs::create_directories(FilePath() + "/blocked");  // a directory the new file cannot replace
    const bool closed = WithDialog([&](Form1& f) {
        Type("user");
        Click(f.Command1);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].prompt, "设置成功！");
        EXPECT_FALSE(boxes[0].prompt.empty());
        EXPECT_EQ(boxes[0].icon, 0);
        EXPECT_NE(OpenDialog(), nullptr);
        EXPECT_EQ(f.Text1.Text(), "user");
        // Once the obstacle is gone, the same dialog saves.
        fs::remove_all(FilePath());
        Click(f.Command1);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Prompts().back(), "设置成功！");
    EXPECT_EQ(account::Values().credentials.UserName, "user");
}

// Code page 936 cannot write these names: saved, each would come back from the file as another ("u?x1", "??"),
// and two of them would be one account. OK refuses them, naming the character, and saves nothing.
TEST_F(SettingsDialog, AUserNameCodePage936CannotWriteIsRefusedAndNothingIsSaved) {
    const struct {
        std::string name;
        std::string character;  // the one the message names; none: the name is saved
    } cases[] = {
        {"u😀x1", "😀"},
        {"u🐍x1", "🐍"},
        {" 김철 ", "김"},
        {"u?x1 北京", ""},  // a question mark of its own, and GBK's characters, are written as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(FilePath());
        account::Values() = {{"before", "pw"}, {"", ""}, {0}};
        boxes.clear();
        const bool closed = WithDialog([&](Form1& f) {
            f.Text1.SetText(c.name);
            f.Text2.SetText("pw");
            Click(f.Command1);
            if (c.character.empty()) return;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].prompt.find("用户名"), std::string::npos) << boxes[0].prompt;
            EXPECT_NE(boxes[0].prompt.find(c.character), std::string::npos) << boxes[0].prompt;
            EXPECT_EQ(boxes[0].icon, 0);
            EXPECT_EQ(f.Text1.Text(), c.name);  // the dialog stays, fields as typed
        });
        if (c.character.empty()) {
            EXPECT_TRUE(closed);
            EXPECT_EQ(Prompts(), std::vector<std::string>{"设置成功！"});
            EXPECT_EQ(account::Values().credentials.UserName, c.name);
            continue;
        }
        EXPECT_FALSE(closed);
        EXPECT_FALSE(fs::exists(FilePath()));
        EXPECT_EQ(account::Values(), (account::AccountValues{{"before", "pw"}, {"", ""}, {0}}));
    }
}

// Only a choice from the list fills a station field: an exact station name typed into the list's edit part
// and left behind (Tab, Enter, a click on OK) is not a choice, although Qt matches it to the entry.
TEST_F(SettingsDialog, AStationNameTypedIntoTheListIsNotAChoice) {
    const std::string station = account::StationList()[5];
    const struct {
        const char* how;
        std::function<void(Form1&)> leave;
        bool saves;
    } ways[] = {
        {"tab", [](Form1&) { Press(Qt::Key_Tab); }, false},
        {"enter", [](Form1&) { Press(Qt::Key_Return, "\r"); }, false},
        {"ok", [](Form1& f) { Click(f.Command1); }, true},
    };
    for (const auto& way : ways) {
        fs::remove_all(FilePath());
        const bool closed = WithDialog([&](Form1& f) {
            f.Combo1.SetFocus();
            Type(station);
            way.leave(f);
            Settle();
            if (!way.saves) {
                EXPECT_EQ(f.Text3.Text(), "") << way.how;
            }
        });
        EXPECT_EQ(closed, way.saves) << way.how;
        if (way.saves) {
            EXPECT_EQ(FileBytes(), "\r\n\r\n\r\n\r\n 1 \r\n\r\n0\r\n") << way.how;
        }
    }
    // The arrow keys on the closed list still choose.
    WithDialog([&](Form1& f) {
        f.Combo1.SetFocus();
        Press(Qt::Key_Down);
        EXPECT_EQ(f.Text3.Text(), account::StationList()[0]);
    });
}

// The fields hold whatever the file holds, however long; so does OK.
TEST_F(SettingsDialog, LongTextsLoadAndSaveWhole) {
    const std::string name(40000, 'n');
    const std::string station(40000, 's');
    WriteFile(name + "\r\n\r\n" + station + "\r\n" + station + "\r\n 1 \r\n\r\n0\r\n");
    const bool closed = WithDialog([&](Form1& f) {
        EXPECT_EQ(f.Text1.Text().size(), name.size());
        EXPECT_EQ(f.Text3.Text().size(), station.size());
        f.Text1.SetFocus();
        Press(Qt::Key_End);
        Type("x");
        Click(f.Command1);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(FileBytes(), name + "x\r\n\r\n" + station + "\r\n" + station + "\r\n 1 \r\n\r\n0\r\n");
}

TEST(DateChoices, EachEntryOfTheListStandsForOneTravelDate) {
    using Kind = account::TravelDate::Kind;
    const account::CalendarDate picked{2027, 3, 4};
    EXPECT_EQ(account::DateOfChoice(0, picked), account::TravelDate{});
    EXPECT_EQ(account::DateOfChoice(1, picked), (account::TravelDate{Kind::DaysAhead, 0, {}}));
    EXPECT_EQ(account::DateOfChoice(15, picked), (account::TravelDate{Kind::DaysAhead, 14, {}}));
    EXPECT_EQ(account::DateOfChoice(16, picked), (account::TravelDate{Kind::Fixed, 0, picked}));
    EXPECT_EQ(account::DateOfChoice(-1, picked), account::TravelDate{});  // nothing chosen
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(account::ChoiceOfDate(account::DateOfChoice(i, picked)), i) << i;
}

// The date's row and 填写后查询 through the widgets: chosen, saved as lines 6 and 7, and shown again at the next
// opening.
TEST_F(SettingsDialog, TheDateAndTheQueryPressAreSavedAndReloaded) {
    const account::CalendarDate today = account::LocalToday();
    const auto shown = [](const Form1& f) {
        const platform::PickerDate d = f.DTPicker1.Value();
        return account::FormatDate({d.year, d.month, d.day});
    };
    // With no file: no date, no press, the picker on today.
    EXPECT_TRUE(WithDialog([&](Form1& f) {
        EXPECT_EQ(f.Combo3.Text(), "不填");
        EXPECT_EQ(f.Check2.Value(), 0);
        EXPECT_EQ(shown(f), account::FormatDate(today));
        Type("u");
        f.Combo3.SetFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        EXPECT_EQ(f.Combo3.Text(), "明天");
        EXPECT_EQ(shown(f), account::FormatDate(account::AddDays(today, 1)));  // the day it stands for today
        Click(f.Check2);
        Click(f.Command1);
    }));
    EXPECT_EQ(FileBytes(), "u\r\n\r\n\r\n\r\n 1 \r\n+1\r\n1\r\n");
    EXPECT_EQ(account::Values().route.Date, (account::TravelDate{account::TravelDate::Kind::DaysAhead, 1, {}}));
    EXPECT_TRUE(account::Values().route.QueryAfterFill);

    // Reopened: as saved. A day changed on the picker is that fixed day.
    std::string picked;
    EXPECT_TRUE(WithDialog([&](Form1& f) {
        EXPECT_EQ(f.Combo3.Text(), "明天");
        EXPECT_EQ(f.Check2.Value(), 1);
        EXPECT_EQ(shown(f), account::FormatDate(account::AddDays(today, 1)));
        f.DTPicker1.SetFocus();
        Press(Qt::Key_Up);  // the section under the cursor, the year, one up
        picked = shown(f);
        EXPECT_NE(picked, account::FormatDate(account::AddDays(today, 1)));
        EXPECT_EQ(f.Combo3.Text(), "指定日期");
        Click(f.Command1);
    }));
    EXPECT_EQ(FileBytes(), "u\r\n\r\n\r\n\r\n 1 \r\n" + picked + "\r\n1\r\n");

    // Reopened: the fixed day; then no date and no press.
    EXPECT_TRUE(WithDialog([&](Form1& f) {
        EXPECT_EQ(f.Combo3.Text(), "指定日期");
        EXPECT_EQ(shown(f), picked);
        f.Combo3.SetListIndex(account::kDateChoiceNone);
        Click(f.Check2);
        Click(f.Command1);
    }));
    EXPECT_EQ(FileBytes(), "u\r\n\r\n\r\n\r\n 1 \r\n\r\n0\r\n");
    EXPECT_EQ(account::Values().route.Date, account::TravelDate{});
    EXPECT_FALSE(account::Values().route.QueryAfterFill);
}

// A line 6 of no known form shows as no date and is saved as none; line 7 stays as it was.
TEST_F(SettingsDialog, AnUnknownDateLineIsShownAndSavedAsNoDate) {
    WriteFile("u\r\n\r\na\r\nb\r\n 1 \r\nsomeday\r\n1\r\n");
    EXPECT_TRUE(WithDialog([](Form1& f) {
        EXPECT_EQ(f.Combo3.Text(), "不填");
        EXPECT_EQ(f.Check2.Value(), 1);
        Click(f.Command1);
    }));
    EXPECT_EQ(FileBytes(), "u\r\n\r\na\r\nb\r\n 1 \r\n\r\n1\r\n");
}
