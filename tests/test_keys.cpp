// Keys delivered to the focused widget: a form's text boxes and a real web page's fields through the view's
// focus proxy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QWebEngineView>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/send_keys.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/test_form.h"

using namespace platform;
using namespace platform::seams;

namespace {

FormOptions Options() { return probe::TestFormOptions("KeysForm", "keys"); }

// Two boxes, one below the other. Members are constructed in the order they are declared, and the
// tests count on Tab going from Text1 to Text2.
class TwoBoxes : public Form {
public:
    TwoBoxes() : Form(Options()), Text1(*this, Twips{0, 0, 3000, 300}), Text2(*this, Twips{0, 600, 3000, 300}) {}
    TextBox Text1;
    TextBox Text2;
};

class KeysIntoForm : public testing::Test {
protected:
    void SetUp() override {
        form_ = &Load<TwoBoxes>();
        form_->Show();
        QWidget* window = WidgetOf(form_->hWnd())->window();
        window->activateWindow();
        ASSERT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == window; }, 5000));
        form_->Text1.SetFocus();
        ASSERT_TRUE(
            probe::WaitUntil([&] { return QApplication::focusWidget() == WidgetOf(form_->Text1.hWnd()); }, 5000));
    }
    void TearDown() override {
        for (Form* form : Forms()) Unload(*form);
        probe::ProcessEventsFor(20);
    }
    TwoBoxes* form_ = nullptr;
};

TEST_F(KeysIntoForm, KeysArriveWhenEventsAreProcessedInOrder) {
    // The notation types a and b, takes b back and types c, which gives "ac". The literal send
    // after it adds its braces as text.
    SendKeys("ab{BACKSPACE 1}c");
    SendKeys("{p}w北京😀 ", KeyText::Literal);
    EXPECT_EQ(form_->Text1.Text(), "");  // a send returns at once
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "ac{p}w北京😀 ");
}

TEST_F(KeysIntoForm, RightAndBackspaceCountsClearAFieldBeforeTheValue) {
    form_->Text1.SetText("old");
    // From the start of "old", three steps right put the caret behind the d and three backspaces
    // clear the field. Without the steps right the backspaces would find nothing before the caret
    // and "new" would join the old text.
    static_cast<QLineEdit*>(WidgetOf(form_->Text1.hWnd()))->setCursorPosition(0);
    SendKeys("{RIGHT 3}");
    SendKeys("{BACKSPACE 3}");
    SendKeys("new", KeyText::Literal);
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "new");
}

TEST_F(KeysIntoForm, TheTargetIsTheFocusWhenEachKeyIsDelivered) {
    // Tab moves the focus to the next box; the keys after it follow the focus there.
    SendKeys("a{Tab}b");
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "a");
    EXPECT_EQ(form_->Text2.Text(), "b");
}

TEST_F(KeysIntoForm, APostedClickTakesTheFocusBeforeTheKeysThatFollowIt) {
    // The fills click into the page and type at once: the click, queued first, moves the focus first.
    SendKeys("a{Tab}b");
    // Clicked at the right end of the field, so the caret lands after what it holds.
    const int right = form_->Text1.Width() / Screen::TwipsPerPixelX() - 4;
    // Width() is in twips and the message wants pixels: at 15 twips per pixel, 3000 gives 200,
    // less 4 is 196, just inside the right edge. After the Tab the focus is in Text2, so without
    // this click the c would end up there.
    PostMessageA(form_->Text1.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right, 5));
    PostMessageA(form_->Text1.hWnd(), WM_LBUTTONUP, 0, MAKELPARAM(right, 5));
    SendKeys("c");
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "ac");
    EXPECT_EQ(form_->Text2.Text(), "b");
}

TEST_F(KeysIntoForm, AMaskedBoxWithoutInputMethodTakesChineseToo) {
    // The box shows asterisks but Text() must still give the characters typed, and they must
    // arrive though the input method is off for it.
    form_->Text2.SetPasswordChar('*');
    form_->Text2.SetImeOff();
    form_->Text2.SetFocus();
    SendKeys("密码{x}", KeyText::Literal);
    DoEvents();
    EXPECT_EQ(form_->Text2.Text(), "密码{x}");
}

TEST_F(KeysIntoForm, WithoutAFocusedWidgetTheKeysAreDropped) {
    QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    SendKeys("lost");
    // The keys are used up here, while nothing has the focus. Without this call they would still
    // be queued when Text1 gets the focus back, and "lost" would be typed ahead of the x.
    DoEvents();
    form_->Text1.SetFocus();
    SendKeys("x");
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "x");
    EXPECT_EQ(form_->Text2.Text(), "");
}

TEST_F(KeysIntoForm, TheTraceRecordsEachSendAsGiven) {
    StartTrace();
    SendKeys("{RIGHT 2}");
    SendKeys("p{w}", KeyText::Literal);
    // The trace is taken before events are processed, so the lines are written at the send and not
    // at the delivery. "keys" marks notation and "text" marks literal text.
    const std::vector<std::string> trace = StopTrace();
    EXPECT_EQ(trace, (std::vector<std::string>{"keys {RIGHT 2}", "text p{w}"}));
    DoEvents();
    EXPECT_EQ(form_->Text1.Text(), "p{w}");  // recording does not stop the keys
}

// A real page in a raw view: keys reach its fields through the view's focus proxy.
class KeysIntoPage : public testing::Test {
protected:
    void SetUp() override {
        view_ = new QWebEngineView;
        view_->resize(600, 400);
        bool loaded = false;
        QObject::connect(view_, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        // The page keeps the name of each key pressed in window.log, so a test can check keys that
        // leave no mark in a field's value, such as Enter or the arrows.
        view_->setHtml(QStringLiteral(
            "<html><body><input id=a><input id=b>"
            "<script>window.log=[];document.addEventListener('keydown',e=>log.push(e.key));</script></body></html>"));
        view_->show();
        view_->activateWindow();
        ASSERT_TRUE(probe::WaitUntil([&] { return loaded; }, 20000));
        ASSERT_TRUE(probe::WaitUntil([&] { return QApplication::activeWindow() == view_; }, 5000));
        view_->setFocus();
        // The focus has two levels: the view must have it among the widgets, and field a must have
        // it inside the page. Eval waits for the answer, so the field is ready before a test sends
        // its first key.
        Eval("document.getElementById('a').focus(); document.activeElement.id");
    }
    void TearDown() override { delete view_; }

    // The page answers a script later, through a callback, so this runs events until the answer is
    // in. If none comes within 5 seconds the test is marked failed and the result is an empty
    // string.
    std::string Eval(const QString& js) {
        std::string result;
        bool done = false;
        view_->page()->runJavaScript(js, [&](const QVariant& value) {
            result = value.toString().toStdString();
            done = true;
        });
        EXPECT_TRUE(probe::WaitUntil([&] { return done; }, 5000));
        return result;
    }
    // The id is put between quotes in the script as it is, so it must hold no quote itself.
    std::string Value(const char* id) {
        return Eval(QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)));
    }

    QWebEngineView* view_ = nullptr;
};

TEST_F(KeysIntoPage, CharactersBracesChineseAndNamedKeysReachThePage) {
    ASSERT_NE(view_->focusProxy(), nullptr);
    // Field a gets the literal text, then an x that is taken back at once. Tab moves on to field
    // b, which gets the last text.
    SendKeys("p{w}}北京😀", KeyText::Literal);
    SendKeys("x{BACKSPACE 1}{Tab}");
    SendKeys("上海", KeyText::Literal);
    DoEvents();
    // The web engine handles keys in a process of its own, so DoEvents alone does not mean the
    // page has them. Field b is filled last: once it holds its text, the keys before it have been
    // handled and a can be read without waiting.
    ASSERT_TRUE(probe::WaitUntil([&] { return Value("b") == "上海"; }, 5000)) << Value("a") << " / " << Value("b");
    EXPECT_EQ(Value("a"), "p{w}}北京😀");
    EXPECT_EQ(Eval("document.activeElement.id"), "b");
}

TEST_F(KeysIntoPage, ArrowsMoveTheCaretInsideTheField) {
    SendKeys("ac");
    SendKeys("{RIGHT 1}");  // at the end already: nothing moves
    DoEvents();
    ASSERT_TRUE(probe::WaitUntil([&] { return Value("a") == "ac"; }, 5000));
    // The caret goes between a and c. The variable f stays global in the page and is used again
    // further down.
    Eval("var f=document.getElementById('a'); f.setSelectionRange(1,1); f.selectionStart");
    // From a|c: b gives ab|c, the step right abc|, the backspace ab| and d gives abd. Enter and
    // Down leave the text alone and show only in the log.
    SendKeys("b{RIGHT 1}{BACKSPACE 1}d{Enter}{DOWN}");
    DoEvents();
    ASSERT_TRUE(probe::WaitUntil([&] { return Value("a") == "abd"; }, 5000)) << Value("a");
    const std::string log = Eval("log.join(',')");
    EXPECT_NE(log.find("Enter,ArrowDown"), std::string::npos) << log;
    EXPECT_NE(log.find("ArrowRight"), std::string::npos) << log;
    EXPECT_NE(log.find("Backspace"), std::string::npos) << log;
    // End takes the caret to the end of the text from anywhere in it; Up reaches the page as its own key.
    Eval("f.setSelectionRange(0,0); f.selectionStart");
    // The caret stands before the a, so an e typed without End would give "eabd".
    SendKeys("{END}e{UP}");
    DoEvents();
    ASSERT_TRUE(probe::WaitUntil([&] { return Value("a") == "abde"; }, 5000)) << Value("a");
    const std::string later = Eval("log.join(',')");
    EXPECT_NE(later.find("End,e,ArrowUp"), std::string::npos) << later;
}

}  // namespace
