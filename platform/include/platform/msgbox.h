// OK-only message boxes.
#pragma once
#include <string>

namespace platform {

constexpr int vbOKOnly = 0;
constexpr int vbExclamation = 48;
constexpr int vbOK = 1;

// The caption of message boxes that give no title of their own.
void SetAppTitle(const std::string& title);
const std::string& AppTitle();

// Shows a modal box with one OK button; the caption is title, or the application title when title is empty.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = {});

struct MessageBoxCall {
    std::string prompt;
    std::string title;  // as shown: the application title when none was given
    int icon;           // 0 or vbExclamation
};

}  // namespace platform
