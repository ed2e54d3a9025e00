#include "platform/msgbox.h"

#include <QApplication>
#include <QFile>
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

namespace {
// The seam for a test that runs the program as a separate process: with ZANTORO_TEST_MESSAGE_BOXES naming a file,
// every box is appended there ("title<TAB>icon<TAB>prompt") and answered with OK at once.
bool AnsweredFromEnvironment(const MessageBoxCall& call) {
    const QString path = qEnvironmentVariable("ZANTORO_TEST_MESSAGE_BOXES");
    if (path.isEmpty()) return false;
    QFile file(path);
    if (file.open(QIODevice::Append)) {
        file.write(QByteArray::fromStdString(call.title) + '\t' + QByteArray::number(call.icon) + '\t' +
                   QByteArray::fromStdString(call.prompt) + '\n');
    }
    return true;
}
}  // namespace

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    const MessageBoxCall call{prompt, title.empty() ? AppTitle() : title, (buttons & vbExclamation) ? vbExclamation : 0};
    if (Hook()) return Hook()(call);
    if (AnsweredFromEnvironment(call)) return vbOK;
    QMessageBox box(call.icon == vbExclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf8(call.title), QString::fromUtf8(call.prompt), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return vbOK;
}

}  // namespace platform
