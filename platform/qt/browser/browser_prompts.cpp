#include "browser/browser_prompts_p.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "handle_table_p.h"
#include "owner_p.h"
#include "platform/names.h"

namespace platform {

SecurityPrompt::SecurityPrompt(const QString& title, const QString& text, std::function<void(bool yes)> answered,
                               QWidget* owner)
    : answered_(std::move(answered)), owner_(OnScreen(owner) ? owner : nullptr) {
    setWindowTitle(title);
    setModal(false);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setMinimumWidth(360);
    auto* yes = new QPushButton(QString::fromUtf8(names::kYesButton), this);
    auto* no = new QPushButton(QStringLiteral("否(&N)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    // Closing the window, Escape and 否 all refuse.
    connect(this, &QDialog::finished, this, [this](int result) { Answer(result == QDialog::Accepted); });

    // The system's dialog class and its children, so that the program's watchers find them the usual way.
    hwnd_ = RegisterWindow(this, WindowEntry{"#32770", 0, {}, {}});
    RegisterWindow(label, WindowEntry{"Static", hwnd_, {}, {}});
    RegisterWindow(yes, WindowEntry{"Button", hwnd_, {}, {}});
    RegisterWindow(no, WindowEntry{"Button", hwnd_, {}, {}});
    SetOwner(*this, owner_);
    show();
    raise();
    activateWindow();
}

SecurityPrompt::~SecurityPrompt() {
    // QDialog's own destructor may still report a result; nothing of this class is left to take it.
    disconnect(this, &QDialog::finished, this, nullptr);
    UnregisterTree(hwnd_);
}

void SecurityPrompt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once Qt has sized it for its text, before the window manager maps it.
    if (!event->spontaneous()) CentreOn(*this, owner_);
}

void SecurityPrompt::Withdraw() {
    if (answered_) reject();
}

void SecurityPrompt::Answer(bool yes) {
    if (!answered_) return;
    auto answered = std::move(answered_);
    answered_ = nullptr;
    // An answered prompt is gone at once for every search, though Qt deletes the widget a little later.
    UnregisterTree(hwnd_);
    hwnd_ = 0;
    hide();
    deleteLater();
    answered(yes);
}

SecurityPrompt* ShowCertificatePrompt(const QString& host, const QString& problem,
                                      std::function<void(bool yes)> answered, QWidget* owner) {
    const QString text =
        QStringLiteral("此站点的安全证书有问题，信息在传输中可能被他人查看或更改。\n\n站点：%1\n问题：%2\n\n是否继续？")
            .arg(host, problem);
    return new SecurityPrompt(QString::fromUtf8(names::kSecurityAlertTitle), text, std::move(answered), owner);
}

SecurityPrompt* ShowLeaveSecurePrompt(const QString& target, std::function<void(bool yes)> answered, QWidget* owner) {
    const QString text =
        QStringLiteral("您将离开安全连接，转到不安全的网页：\n%1\n\n您发送的信息可能被他人看到。是否继续？")
            .arg(target);
    return new SecurityPrompt(QString::fromUtf8(names::kSecurityInformationTitle), text, std::move(answered), owner);
}

}  // namespace platform
