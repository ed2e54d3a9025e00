#include "platform/msgbox.h"

#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>

#include "msgbox_p.h"
#include "owner_p.h"

namespace platform {

namespace {
std::string& Title() {
    static std::string title;
    return title;
}

// A message box of the window it belongs to: centred on it once Qt has sized the box for its text.
class OwnedMessageBox : public QMessageBox {
public:
    OwnedMessageBox(const MessageBoxCall& call, QWidget* owner)
        : QMessageBox(call.icon == vbExclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                      QString::fromUtf8(call.title), QString::fromUtf8(call.prompt), QMessageBox::Ok),
          owner_(owner) {
        setTextFormat(Qt::PlainText);
        setWindowModality(Qt::ApplicationModal);
        SetOwner(*this, owner);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) CentreOn(*this, owner_);
    }

private:
    QPointer<QWidget> owner_;
};

}  // namespace

std::function<int(const MessageBoxCall&)>& InstalledMessageBoxHook() {
    static std::function<int(const MessageBoxCall&)> hook;
    return hook;
}

void SetAppTitle(const std::string& title) { Title() = title; }
const std::string& AppTitle() { return Title(); }

int MsgBox(const std::string& prompt, int buttons, const std::string& title) {
    const MessageBoxCall call{prompt, title.empty() ? AppTitle() : title,
                              (buttons & vbExclamation) ? vbExclamation : 0};
    if (const auto& hook = InstalledMessageBoxHook()) return hook(call);
    // The form whose handler shows the box owns it, or else the active form.
    OwnedMessageBox box(call, PickOwner(nullptr));
    box.exec();
    return vbOK;
}

}  // namespace platform
