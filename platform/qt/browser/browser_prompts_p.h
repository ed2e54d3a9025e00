// Layer-internal: the browser's two security prompts, top-level dialogs of this process that any code finds
// by title (FindWindowA) and answers through their "是(&Y)" / "否(&N)" buttons, like the user does.
#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/win32.h"

namespace platform {

class SecurityPrompt : public QDialog {
public:
    // Shown at once, not modal: the program's timers keep running while it waits for an answer. owner: the window
    // of the page that asks, which the prompt belongs to and is centred on (none when it is not on screen).
    SecurityPrompt(const QString& title, const QString& text, std::function<void(bool yes)> answered, QWidget* owner);
    ~SecurityPrompt() override;

    // Answers no on behalf of a page that no longer waits; the callback still runs once.
    void Withdraw();
    HWND hWnd() const { return hwnd_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Answer(bool yes);

    std::function<void(bool yes)> answered_;
    QPointer<QWidget> owner_;
    HWND hwnd_ = 0;
};

// "安全警报": the certificate of host is not to be trusted as it stands.
SecurityPrompt* ShowCertificatePrompt(const QString& host, const QString& problem,
                                      std::function<void(bool yes)> answered, QWidget* owner);
// "安全信息": the secure page is about to send the browser to an address without encryption.
SecurityPrompt* ShowLeaveSecurePrompt(const QString& target, std::function<void(bool yes)> answered, QWidget* owner);

}  // namespace platform
