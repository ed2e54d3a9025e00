#include "browser/browser_page_p.h"

#include <QCryptographicHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "browser/browser_prompts_p.h"
#include "platform/browser.h"
#include "platform/hosts.h"

namespace platform {

namespace {

// Set once by the program at start; every page reads it when a certificate error comes.
SiteOrigins& PromptSite() {
    static SiteOrigins site;
    return site;
}

QString NormalHost(QString host) {
    host = host.trimmed().toLower();
    while (host.endsWith(u'.')) host.chop(1);
    return host;
}

QString RandomNonce() {
    QString nonce;
    for (int i = 0; i < 4; ++i)
        nonce += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return nonce;
}

// Runs in every frame below the main one, in the application's own world where the page's scripts cannot
// reach it; the page can write to the console too, hence the nonce.
QString FrameScriptSource(const QString& nonce) {
    return QStringLiteral("(function () { if (window !== window.top) console.log('%1 ' + location.href); })();")
        .arg(nonce);
}

// The page's view, where its dialogs belong.
QWidget* ViewOf(QObject* page) { return qobject_cast<QWidget*>(page->parent()); }
// The window of the page's view: its form, a pop-up's own window for a pop-up's page.
QWidget* WindowOf(QObject* page) {
    QWidget* view = ViewOf(page);
    return view ? view->window() : nullptr;
}

QString DialogTitle(const QUrl& origin) { return origin.toDisplayString(QUrl::RemovePath | QUrl::RemoveQuery); }

QString CertificateKey(const QWebEngineCertificateError& error) {
    QString key = NormalHost(error.url().host()) + u':' + QString::number(error.url().port(443));
    const QList<QSslCertificate> chain = error.certificateChain();
    if (!chain.isEmpty()) key += u':' + QString::fromLatin1(chain.first().digest(QCryptographicHash::Sha256).toHex());
    return key;
}

// Kept on the profile itself, so that it lives and dies with the exceptions the browser keeps there.
constexpr const char* kAcceptedProperty = "zantoroAcceptedCertificateHosts";

QString HostPort(const QUrl& url) {
    return NormalHost(url.host()) + u':' + QString::number(url.port(url.scheme() == u"http" ? 80 : 443));
}

void RecordAccepted(QWebEngineProfile* profile, const QUrl& url) {
    if (!profile) return;
    QStringList accepted = profile->property(kAcceptedProperty).toStringList();
    const QString key = HostPort(url);
    if (!accepted.contains(key)) accepted.push_back(key);
    profile->setProperty(kAcceptedProperty, accepted);
}

}  // namespace

bool CertificateAcceptedFor(const QWebEngineProfile* profile, const QUrl& url) {
    if (!profile || url.host().isEmpty()) return false;
    return profile->property(kAcceptedProperty).toStringList().contains(HostPort(url));
}

void SetPromptSite(const SiteOrigins& site) { PromptSite() = site; }

bool LeavesSecurePage(const QUrl& current, const QUrl& target, QWebEnginePage::NavigationType type, bool isMainFrame) {
    if (!isMainFrame) return false;
    if (current.scheme().compare(u"https", Qt::CaseInsensitive) != 0) return false;
    if (target.scheme().compare(u"http", Qt::CaseInsensitive) != 0) return false;
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
    case QWebEnginePage::NavigationTypeFormSubmitted:
    case QWebEnginePage::NavigationTypeRedirect:
    case QWebEnginePage::NavigationTypeOther: return true;
    default: return false;
    }
}

std::optional<QUrl> FrameReport(const QString& message, const QString& nonce) {
    if (nonce.isEmpty() || !message.startsWith(nonce + u' ')) return std::nullopt;
    QUrl url(message.mid(nonce.size() + 1));
    if (!url.isValid()) return std::nullopt;
    return url;
}

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), frameNonce_(RandomNonce()) {
    QWebEngineScript frames;
    frames.setName(QStringLiteral("zantoro-frame-report"));
    frames.setWorldId(QWebEngineScript::ApplicationWorld);
    frames.setInjectionPoint(QWebEngineScript::DocumentReady);
    frames.setRunsOnSubFrames(true);
    frames.setSourceCode(FrameScriptSource(frameNonce_));
    scripts().insert(frames);

    // Counts the key releases each frame handles, in the application's world where the page cannot reach it:
    // the page looks read the count to know that the keys sent so far have all been handled.
    QWebEngineScript keys;
    keys.setName(QStringLiteral("zantoro-key-count"));
    keys.setWorldId(QWebEngineScript::ApplicationWorld);
    keys.setInjectionPoint(QWebEngineScript::DocumentCreation);
    keys.setRunsOnSubFrames(true);
    keys.setSourceCode(
        QStringLiteral("(function () { window.__zantoroKeys = 0;"
                       " window.addEventListener('keyup', function () { window.__zantoroKeys++; }, true); })();"));
    scripts().insert(keys);

    connect(this, &QWebEnginePage::loadFinished, this, [this] { insecureAllowed_ = false; });
    connect(this, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) { OnCertificateError(error); });
}

BrowserPage::~BrowserPage() {
    // Nothing is decided for a page that is going away; its prompts just close, their answers go nowhere.
    std::vector<QPointer<SecurityPrompt>> open = OpenPrompts();
    certificates_.clear();
    leavePrompt_.clear();
    for (const QPointer<SecurityPrompt>& prompt : open)
        if (prompt) prompt->Withdraw();
}

std::vector<QPointer<SecurityPrompt>> BrowserPage::OpenPrompts() const {
    std::vector<QPointer<SecurityPrompt>> open;
    for (const auto& [key, pending] : certificates_) open.push_back(pending.prompt);
    if (leavePrompt_) open.push_back(leavePrompt_);
    return open;
}

void BrowserPage::WithdrawPrompts() {
    const std::vector<QPointer<SecurityPrompt>> open = OpenPrompts();
    for (const QPointer<SecurityPrompt>& prompt : open)
        if (prompt) prompt->Withdraw();
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType /*type*/) { return newWindow ? newWindow() : nullptr; }

void BrowserPage::OnCertificateError(const QWebEngineCertificateError& reported) {
    QWebEngineCertificateError error = reported;  // shares the decision with the reported one
    if (!error.isOverridable() || !UrlOnSite(error.url().toString().toStdString(), PromptSite())) {
        // What a browser does with a certificate it cannot trust: the page shows its error.
        error.rejectCertificate();
        return;
    }
    // Must happen inside this slot: an error neither decided nor deferred is refused when the slot returns.
    error.defer();
    const QString key = CertificateKey(error);
    auto it = certificates_.find(key);
    if (it != certificates_.end()) {
        it->second.errors.push_back(error);
        return;
    }
    PendingCertificate& pending = certificates_[key];
    pending.errors.push_back(error);
    pending.prompt = ShowCertificatePrompt(
        error.url().host(), error.description(), [this, key](bool yes) { DecideCertificate(key, yes); },
        WindowOf(this));
}

void BrowserPage::DecideCertificate(const QString& key, bool accept) {
    auto it = certificates_.find(key);
    if (it == certificates_.end()) return;
    std::vector<QWebEngineCertificateError> errors = std::move(it->second.errors);
    certificates_.erase(it);
    for (QWebEngineCertificateError& error : errors) {
        if (accept) {
            RecordAccepted(profile(), error.url());
            error.acceptCertificate();
        } else {
            error.rejectCertificate();
        }
    }
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) return true;
    if (insecureAllowed_ || !LeavesSecurePage(this->url(), url, type, isMainFrame)) {
        // The page goes elsewhere: Chromium drops what was deferred for it, so its prompts would ask about nothing.
        WithdrawPrompts();
        return true;
    }
    // Only the site's own pages ask, as only its certificate errors do: the program answers the prompt by itself
    // while the site loads. Any other secure page goes where it leads, as in a browser.
    if (!UrlOnSite(this->url().toString().toStdString(), PromptSite())) {
        WithdrawPrompts();
        return true;
    }
    // The page waits for the answer; a second attempt while it is asked is refused without a second prompt.
    if (leavePrompt_) return false;
    leavePrompt_ = ShowLeaveSecurePrompt(
        url.toDisplayString(),
        [this, url](bool yes) {
            if (!yes) return;
            insecureAllowed_ = true;
            load(url);
        },
        WindowOf(this));
    return false;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                           const QString& source) {
    if (std::optional<QUrl> frame = FrameReport(message, frameNonce_)) {
        if (frameLoaded) frameLoaded(*frame);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, DialogTitle(securityOrigin), message, QMessageBox::Ok, ViewOf(this));
    box.setTextFormat(Qt::PlainText);
    if (runDialog) runDialog(box);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, DialogTitle(securityOrigin), message, QMessageBox::Ok | QMessageBox::Cancel,
                    ViewOf(this));
    box.setTextFormat(Qt::PlainText);
    return runDialog && runDialog(box) && box.clickedButton() == box.button(QMessageBox::Ok);
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                                   QString* result) {
    QInputDialog box(ViewOf(this));
    box.setWindowTitle(DialogTitle(securityOrigin));
    box.setLabelText(message);
    box.setTextValue(defaultValue);
    if (!runDialog || !runDialog(box) || box.result() != QDialog::Accepted) return false;
    if (result) *result = box.textValue();
    return true;
}

}  // namespace platform
