// Layer-internal: the browser's two security prompts, top-level dialogs of this process that any code finds
// by title (FindWindowA) and answers through their "是(&Y)" / "否(&N)" buttons, like the user does.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "platform/win32.h"

namespace platform {

class SecurityPrompt : public QDialog {
public:
    // Shown at once, not modal: the program's timers keep running while it waits for an answer.
    SecurityPrompt(const QString& title, const QString& text, std::function<void(bool yes)> answered);
    ~SecurityPrompt() override;

    // Answers no on behalf of a page that no longer waits; the callback still runs once.
    void Withdraw();
    HWND hWnd() const { return hwnd_; }

private:
    void Answer(bool yes);

    std::function<void(bool yes)> answered_;
    HWND hwnd_ = 0;
};

// "安全警报": the certificate of host is not to be trusted as it stands.
SecurityPrompt* ShowCertificatePrompt(const QString& host, const QString& problem, std::function<void(bool yes)> answered);
// "安全信息": the secure page is about to send the browser to an address without encryption.
SecurityPrompt* ShowLeaveSecurePrompt(const QString& target, std::function<void(bool yes)> answered);

}  // namespace platform
