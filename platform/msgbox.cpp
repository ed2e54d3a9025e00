/*
 * Shows a modal OK box, or hands the call to an installed hook instead; title and hook are
 * process-wide, kept in function-local statics.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
std::string& Title() {
    static std::string title;
    return title;
}
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetAppTitle(const std::string& title) { Title() = title; }
const std::string& AppTitle() { return Title(); }

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    const MessageBoxCall call{prompt, title.empty() ? AppTitle() : title, (buttons & vbExclamation) ? vbExclamation : 0};
    // The hook's result is returned unchanged; setting an empty hook brings the real box back.
    if (Hook()) return Hook()(call);
    QMessageBox box(call.icon == vbExclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf8(call.title), QString::fromUtf8(call.prompt), QMessageBox::Ok);
    // Otherwise Qt guesses the format and would render a prompt resembling HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return vbOK;
}

}  // namespace platform
