/*
 * Shows an application-modal message box and returns vbOK once it closes, unless an installed hook
 * answers the call instead. A call with an empty title takes the one last given to SetAppTitle.
 */
#include "platform/msgbox.h"

#include <QMessageBox>

#include "msgbox_p.h"

namespace platform {

namespace {
std::string& Title() {
    static std::string title;
    return title;
}
}  // namespace

std::function<int(const MessageBoxCall&)>& InstalledMessageBoxHook() {
    static std::function<int(const MessageBoxCall&)> hook;
    return hook;
}

void SetAppTitle(const std::string& title) { Title() = title; }
const std::string& AppTitle() { return Title(); }

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    const MessageBoxCall call{prompt, title.empty() ? AppTitle() : title, (buttons & vbExclamation) ? vbExclamation : 0};
    if (const auto& hook = InstalledMessageBoxHook()) return hook(call);
    QMessageBox box(call.icon == vbExclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf8(call.title), QString::fromUtf8(call.prompt), QMessageBox::Ok);
    // Qt would otherwise guess the format, and a prompt that looks like markup would lose its
    // tags.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return vbOK;
}

}  // namespace platform
