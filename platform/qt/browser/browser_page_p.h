// Layer-internal: the page behind a browser control. It makes the browser's security decisions through the
// prompts (certificate errors, leaving a secure page), reports the loads of frames, and hands new windows on.
#pragma once
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QDialog;

namespace platform {
class SecurityPrompt;

// Pure: a navigation of the main frame that the page itself starts (link, form, script, redirect) from a page
// loaded over HTTPS to an HTTP address. Addresses the program types itself and history moves are not.
bool LeavesSecurePage(const QUrl& current, const QUrl& target, QWebEnginePage::NavigationType type, bool isMainFrame);
// Pure: the frame address in a console message of the frame script, when it carries this page's nonce.
std::optional<QUrl> FrameReport(const QString& message, const QString& nonce);

// Whether a certificate error for url's host and port was accepted in this profile: the browser keeps such an
// exception for the profile's life and asks no more.
bool CertificateAcceptedFor(const QWebEngineProfile* profile, const QUrl& url);

class BrowserPage : public QWebEnginePage {
public:
    BrowserPage(QWebEngineProfile* profile, QObject* parent);
    ~BrowserPage() override;

    // Asked for the page that is to show a window the page opens; null refuses the window.
    std::function<QWebEnginePage*()> newWindow;
    // A frame below the main frame has loaded a document at this address.
    std::function<void(const QUrl&)> frameLoaded;
    // Runs a script dialog (alert, confirm, prompt, leaving a page) to its end; false when it was not shown or was
    // withdrawn with its window, whatever it holds then.
    std::function<bool(QDialog&)> runDialog;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
    // The script dialogs are the layer's own, so that the window they belong to knows of them.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    // Errors waiting for one answer: the same host and certificate, asked about once.
    struct PendingCertificate {
        std::vector<QWebEngineCertificateError> errors;
        QPointer<SecurityPrompt> prompt;
    };

    void OnCertificateError(const QWebEngineCertificateError& error);
    void DecideCertificate(const QString& key, bool accept);
    void WithdrawPrompts();
    std::vector<QPointer<SecurityPrompt>> OpenPrompts() const;

    QString frameNonce_;
    std::map<QString, PendingCertificate> certificates_;
    QPointer<SecurityPrompt> leavePrompt_;
    // The user agreed to leave the secure page: this navigation and its redirects may go to HTTP.
    bool insecureAllowed_ = false;
};

}  // namespace platform
