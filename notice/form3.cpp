/*
 * Slides a borderless notice popup up from the bottom of the screen, rests it above the taskbar
 * and later slides it back down. ShowNoticePopup reuses a loaded Form3 or loads one; Form_Load
 * sets the starting position and opens the page, and Timer1 raises the popup step by step. A click
 * on Label1 or a loss of focus starts Timer2, which lowers the popup and then unloads it.
 */
#include "notice/form3.h"

#include "notice/taskbar_height.h"

#include "platform/forms.h"
#include "platform/icon.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace notice {

namespace {

using platform::Rgb;
using platform::Twips;

platform::FormOptions Form3Options() {
    platform::FormOptions o;
    o.className = "Form3";
    o.caption = "Form1";  // never displayed: the popup has no title bar
    o.clientWidth = 5415;
    o.clientHeight = 2775;
    o.border = platform::BorderStyle::None;
    o.controlBox = false;
    o.minButton = false;
    o.maxButton = false;
    o.showInTaskbar = false;
    o.backColor = Rgb{128, 128, 255};
    return o;
}

// The title strip's caption: the words sit at its right end.
const std::string kTitleStrip = std::string(47, ' ') + "系统消息";

}  // namespace

// The controls share the 5415 by 2775 client area: Label3 ends at -120 + 495 = 375, just under the
// browser's top at 360, and Label1 ends flush right at 5160 + 255 = 5415.
Form3::Form3(std::string noticeUrl)
    : platform::Form(Form3Options()),
      Shape1(*this, Twips{0, 0, 5415, 2775}, Rgb{255, 0, 255}),
      Label3(*this, Twips{0, -120, 5415, 495}, kTitleStrip),
      Label1(*this, Twips{5160, 0, 255, 255}, "×"),
      WebBrowser2(*this, Twips{0, 360, 5415, 2415}),
      Timer1(*this, 10, true),
      Timer2(*this, 10, false),
      noticeUrl_(std::move(noticeUrl)) {
    Label3.SetForeColor(Rgb{255, 255, 255});
    Label3.SetBackColor(Rgb{107, 10, 254});
    Label3.SetFont(platform::Font{"宋体", 10.5, true, 134});
    Label3.SetAlignment(platform::Alignment::Left);
    // The strip's top lies above the popup's edge; text drawn from the label's top would be cut in half.
    Label3.SetVerticallyCentred(true);
    Label1.SetForeColor(Rgb{255, 255, 0});
    Label1.SetFont(platform::Font{"宋体", 12, true, 134});
    Label1.Click = [this] { Label1_Click(); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
    Timer2.OnTimer = [this] { Timer2_Timer(); };
}

Form3::~Form3() = default;

void Form3::Form_Load() {
    Move(platform::Screen::Width() - Width(), platform::Screen::Height() + Height() - GetTaskbarHeight());
    WebBrowser2.SetVisible(true);
    WebBrowser2.Navigate(noticeUrl_);
    // SWP_NOMOVE and SWP_NOSIZE make the call ignore the four zeros, so only the stacking order
    // changes.
    platform::SetWindowPos(hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0, platform::SWP_NOMOVE | platform::SWP_NOSIZE);
}

void Form3::Timer1_Timer() {
    SetTop(Top() - 50);
    // With a screen height of 11520, a popup height of 2775 and a taskbar of 450, Top starts at
    // 13845, reaches 8745 after 102 ticks and is then set to 8295.
    if (Top() <= static_cast<float>(platform::Screen::Height() - Height())) {
        SetTop(platform::Screen::Height() - Height() - GetTaskbarHeight());
        Timer1.SetEnabled(false);
    }
}

void Form3::Timer2_Timer() {
    SetTop(Top() + 60);
    if (Top() >= platform::Screen::Height()) {
        Timer2.SetEnabled(false);
        platform::Unload(*this);
    }
}

void Form3::Label1_Click() { Timer2.SetEnabled(true); }

void Form3::Form_LostFocus() { Timer2.SetEnabled(true); }

Form3* NoticePopup() {
    for (platform::Form* form : platform::Forms())
        if (auto* popup = dynamic_cast<Form3*>(form)) return popup;
    return nullptr;
}

void ShowNoticePopup(const std::string& noticeUrl) {
    Form3* popup = NoticePopup();
    // noticeUrl counts only here: a popup that is already loaded keeps the address it was built
    // with.
    if (!popup) popup = &platform::Load<Form3>(noticeUrl);
    popup->Show();
}

void UnloadNoticePopup() {
    if (Form3* popup = NoticePopup()) platform::Unload(*popup);
}

}  // namespace notice
