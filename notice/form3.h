// Form3: the slide-in notice popup, one for the whole program.
#pragma once
#include <cstdint>
#include <string>

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/timer.h"

namespace notice {

class Form3 : public platform::Form {
public:
    explicit Form3(std::string noticeUrl);
    ~Form3() override;

    // Declared in stacking order from the bottom: each later control is drawn over the earlier ones.
    platform::Shape Shape1;
    platform::Label Label3;
    platform::Label Label1;
    platform::WebBrowser WebBrowser2;
    platform::Timer Timer1;  // slide-in
    platform::Timer Timer2;  // slide-out

    void Timer1_Timer();
    void Timer2_Timer();
    void Label1_Click();

protected:
    void Form_Load() override;
    void Form_LostFocus() override;

private:
    std::string noticeUrl_;
};

// Shows the popup, not modally, loading it first if it is not loaded.
void ShowNoticePopup(const std::string& noticeUrl);
// Unloads the popup at once if it is loaded.
void UnloadNoticePopup();
// The loaded popup, or null.
Form3* NoticePopup();

}  // namespace notice
