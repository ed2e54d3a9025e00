// The browser control over a QWebEngineView: its three registered windows, navigation and the control's
// events, raised on the UI thread from the page's signals.
#include "platform/browser.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <optional>
#include <utility>

#include "browser/browser_p.h"
#include "browser/browser_page_p.h"
#include "browser/engine_work_p.h"
#include "browser/first_request_p.h"
#include "first_show_hold_p.h"
#include "form_hold_p.h"
#include "form_p.h"
#include "handle_table_p.h"
#include "layer_access_p.h"
#include "platform/compositor.h"
#include "platform/error.h"
#include "platform/names.h"
#include "profile_location_p.h"
#include "screen_p.h"
#include "trace_p.h"

namespace platform {

namespace {

// A pop-up whose page asks for nothing (about:blank written by its opener) shows after this at the latest.
constexpr int kHeldShowMostMs = 50;

std::string& PersistentProfileName() {
    static std::string name;
    return name;
}

// One profile for every browser, so that a pop-up shares the site's cookies with the window that opened it.
// It lives while a browser does: a profile must outlive its pages, and the program keeps its main window.
std::shared_ptr<QWebEngineProfile> SharedProfile() {
    static std::weak_ptr<QWebEngineProfile> shared;
    if (std::shared_ptr<QWebEngineProfile> profile = shared.lock()) return profile;
    QWebEngineProfile* profile = nullptr;
    const std::string& name = PersistentProfileName();
    if (name.empty()) {
        profile = new QWebEngineProfile;  // off the record: nothing reaches the disk
    } else {
        const QString storage = QString::fromStdString(name);
        profile = new QWebEngineProfile(storage);
        profile->setPersistentStoragePath(BrowserProfileDirectory(storage));
        profile->setCachePath(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("browser/") + storage));
        // Session cookies too, so that a user stays logged in across restarts as far as the site allows.
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    }
    // The program and the site speak Chinese, whatever the system's locale.
    profile->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh;q=0.9,en;q=0.8"));
    std::shared_ptr<QWebEngineProfile> owned(profile);
    shared = owned;
    return owned;
}

std::unique_ptr<WidgetHost> MakeEmbedding(Form& form, Container* in, const Twips& where) {
    WidgetHost& container = LayerAccess::ContainerHost(in ? *in : static_cast<Container&>(form));
    auto* embedding = new QWidget(container.widget);
    embedding->setGeometry(PixelRect(where));
    // On the OpenGL path the browser draws through OpenGL. Said before the window is made, the window is made
    // for it; a browser arriving in a window already on screen would make Qt destroy and remake the window (it
    // flashes). With the software compositor, or without OpenGL windows (offscreen, even where it can make a
    // context), there is nothing to say: the browser then draws in software and the window stays a plain one.
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (ActiveCompositor() == Compositor::OpenGL && shared && shared->isValid() &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        auto* composed = new QOpenGLWidget(embedding);
        composed->setGeometry(0, 0, 0, 0);
        composed->hide();
    }
    const HWND hwnd = RegisterWindow(embedding, WindowEntry{names::kShellEmbedding, container.hwnd, {}, {}});
    embedding->setVisible(true);
    return std::make_unique<WidgetHost>(embedding, hwnd);
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
std::string Address(const QUrl& url) { return Utf8(url.toString(QUrl::FullyEncoded)); }

constexpr const char* kBodyTextScript = "document.body ? document.body.innerText : null";

}  // namespace

WebBrowser::Impl::Impl(WebBrowser& control) : self(control) {
    QWidget* embedding = LayerAccess::Host(control).widget;
    auto* layout = new QVBoxLayout(embedding);
    layout->setContentsMargins(0, 0, 0, 0);

    // Both windows stand from the start; what is behind them comes and goes with the page.
    viewHwnd = RegisterWindow(
        nullptr,
        WindowEntry{names::kShellDocObjectView, control.hWnd(), [this]() -> QWidget* { return view.data(); }, {}});
    // The view's input widget comes with the first page and can be replaced: looked up each time.
    serverHwnd =
        RegisterWindow(nullptr, WindowEntry{names::kInternetExplorerServer,
                                            viewHwnd,
                                            [this]() -> QWidget* { return view ? view->focusProxy() : nullptr; },
                                            {}});
    std::weak_ptr<bool> alive = alive_;
    WhenOnScreen(control.Parent(), [this, alive] {
        if (alive.expired()) return;
        waitingForScreen = false;
        if (pending) CreatePage();
    });
}

WebBrowser::Impl::~Impl() {
    alive_.reset();
    pageAlive_.reset();
    UnregisterWindow(serverHwnd);
    UnregisterWindow(viewHwnd);
    // The page goes with its view, before the profile it was made from.
    delete view.data();
}

void WebBrowser::Impl::CreatePage() {
    if (page) return;
    waitingForScreen = false;
    if (!profile) profile = SharedProfile();
    QWidget* embedding = LayerAccess::Host(self).widget;
    view = new QWebEngineView(embedding);
    page = new BrowserPage(profile.get(), view);
    // A page can go after its control (Discard); the profile must outlive it.
    QObject::connect(page, &QObject::destroyed, [keep = profile] {});
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, errorPages);
    view->setPage(page);
    embedding->layout()->addWidget(view);
    // Focus given to the control goes on to the view and from there to the widget inside that takes keys.
    embedding->setFocusProxy(view);
    view->setVisible(true);

    pageAlive_ = std::make_shared<bool>(true);
    QObject::connect(page, &QWebEnginePage::loadStarted, view, [this] { OnLoadStarted(); });
    QObject::connect(page, &QWebEnginePage::loadProgress, view, [this](int percent) { OnLoadProgress(percent); });
    // The end of a load, as loadFinished reports it, but with the HTTP status, which comes only with this signal.
    QObject::connect(page, &QWebEnginePage::loadingChanged, view, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        blankLoading = false;
        std::weak_ptr<bool> alive = alive_;
        // Without an error page a failed load leaves the page where it was: the address attempted is the load's.
        const bool failedBare = info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !errorPages;
        OnLoadFinished(info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400,
                       failedBare ? info.url() : page->url());
        // A handler may have navigated or unloaded the form meanwhile: the newest wish wins, an unloaded form has none.
        if (alive.expired() || LayerAccess::Host(self.Parent()).unloaded || !page) return;
        if (std::optional<QUrl> next = std::exchange(afterBlank, std::nullopt)) Load(*next);
    });
    QObject::connect(page, &QWebEnginePage::linkHovered, view, [this](const QString& url) { OnLinkHovered(url); });
    QObject::connect(page, &QWebEnginePage::windowCloseRequested, view, [this] {
        Raise([this] {
            if (self.WindowClosing) self.WindowClosing();
        });
    });
    page->newWindow = [this] { return OnNewWindow(); };
    page->runDialog = [this](QDialog& dialog) { return RunDialog(dialog); };
    page->frameLoaded = [this](const QUrl& url) {
        Raise([this, address = Address(url)] {
            if (self.NavigateComplete2) self.NavigateComplete2(self, address);
        });
    };
    if (pending) {
        const QUrl address = *pending;
        pending.reset();
        Load(address);
    }
}

void WebBrowser::Impl::Discard() {
    pending.reset();
    blankLoading = false;
    afterBlank.reset();
    if (!page) return;
    lastUrl = page->url();
    pageAlive_.reset();
    page->newWindow = nullptr;
    page->frameLoaded = nullptr;
    page->runDialog = nullptr;
    QObject::disconnect(page, nullptr, view, nullptr);
    QWidget* embedding = LayerAccess::Host(self).widget;
    if (embedding) embedding->setFocusProxy(nullptr);
    // Often asked from inside one of the page's own events: the page goes once that has returned.
    view->hide();
    view->deleteLater();
    view = nullptr;
    page = nullptr;
}

bool WebBrowser::Impl::RunDialog(QDialog& dialog) {
    Form& form = self.Parent();
    FormHold hold(form);
    FormHost& host = LayerAccess::Host(form);
    if (host.unloaded) return false;
    host.dialogs.push_back(&dialog);
    dialog.exec();
    auto& dialogs = host.dialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), &dialog), dialogs.end());
    return !host.unloaded;
}

void WebBrowser::Impl::StatusText(const QString& text) {
    Raise([this, status = Utf8(text)] {
        if (self.StatusTextChange) self.StatusTextChange(status);
    });
}

void WebBrowser::Impl::Load(const QUrl& address) {
    if (blankLoading) {
        afterBlank = address;
        return;
    }
    afterBlank.reset();
    blankLoading = address == QUrl(QStringLiteral("about:blank"));
    page->load(address);
}

void WebBrowser::Impl::OnLoadStarted() {
    hovered.clear();
    loading = page->requestedUrl().toDisplayString();
    StatusText(QStringLiteral("正在打开网页 %1...").arg(loading));
}

void WebBrowser::Impl::OnLoadProgress(int percent) {
    if (percent <= 0 || percent >= 100) return;
    StatusText(QStringLiteral("正在打开网页 %1... (%2%)").arg(loading).arg(percent));
}

void WebBrowser::Impl::OnLinkHovered(const QString& url) {
    // Qt also reports an empty link at every load start; only leaving a link the status shows counts.
    if (url == hovered) return;
    hovered = url;
    StatusText(url);
}

void WebBrowser::Impl::OnLoadFinished(bool errorAnswer, const QUrl& ended) {
    // The address the browser ended on: after a redirect the final one, after a failure the one attempted.
    const std::string url = Address(ended);
    std::weak_ptr<bool> pageAlive = pageAlive_;
    if (!Raise([this] {
            if (self.StatusTextChange) self.StatusTextChange("完成");
        }) ||
        pageAlive.expired())
        return;
    if (!Raise([this, url] {
            if (self.NavigateComplete2) self.NavigateComplete2(self, url);
        }) ||
        pageAlive.expired())
        return;
    std::weak_ptr<bool> alive = alive_;
    if (bodyTextAddress.empty() || url != bodyTextAddress) {
        bodyText.reset();
        Raise([&] {
            if (self.DocumentComplete) self.DocumentComplete(self, url);
        });
        return;
    }
    // The body text is read before the event, so that its handler finds it ready. An answer with an HTTP error
    // status has no body for the program, whatever the server sent with it.
    page->runJavaScript(QString::fromLatin1(kBodyTextScript), QWebEngineScript::ApplicationWorld,
                        [this, alive, pageAlive, url, errorAnswer](const QVariant& result) {
                            if (alive.expired() || pageAlive.expired()) return;
                            if (!errorAnswer && result.typeId() == QMetaType::QString)
                                bodyText = Utf8(result.toString());
                            else
                                bodyText.reset();
                            Raise([this, url] {
                                if (self.DocumentComplete) self.DocumentComplete(self, url);
                            });
                        });
}

QWebEnginePage* WebBrowser::Impl::OnNewWindow() {
    WebBrowser* target = nullptr;
    bool cancel = false;
    auto raise = [&] {
        if (self.NewWindow2) self.NewWindow2(target, cancel);
    };
    // The pop-up's window, shown by the handler, waits until its page has asked for its address (first_show_hold_p.h).
    FirstShowHold hold;
    if (!RaiseNow(raise)) return nullptr;
    if (cancel || !target || target == &self) return nullptr;
    // The engine puts the new window's own contents into the page it is handed and throws away what the page
    // held: a load still waiting (the load steps' about:blank) would only make a renderer to be thrown away.
    Impl& d = *target->d_;
    if (!d.page) {
        d.pending.reset();
        d.afterBlank.reset();
    }
    d.CreatePage();
    Form& window = target->Parent();
    if (hold.Take(window))
        WhenMainFrameRequested(
            *d.page, [&window, alive = FormAlive(window)] { ShowHeld(window, alive); }, kHeldShowMostMs);
    return target->d_->page;
}

WebBrowser::WebBrowser(Form& form, const Twips& where, Container* in)
    : Control(form, MakeEmbedding(form, in, where)), d_(std::make_unique<Impl>(*this)) {}

WebBrowser::~WebBrowser() = default;

void WebBrowser::Navigate(const std::string& url) {
    const QUrl address(QString::fromStdString(url), QUrl::TolerantMode);
    if (url.empty() || !address.isValid() || address.isRelative())
        throw Error(err::InvalidProcedureCall, "Invalid procedure call or argument");
    if (Tracing()) TraceLine("navigate " + std::to_string(hWnd()) + " " + url);
    if (d_->page) {
        d_->Load(address);
        return;
    }
    d_->pending = address;
    if (!d_->waitingForScreen) d_->CreatePage();
}

std::string WebBrowser::LocationURL() const {
    if (d_->page) return Address(d_->page->url());
    return Address(d_->pending ? *d_->pending : d_->lastUrl);
}

void WebBrowser::Discard() { d_->Discard(); }

bool WebBrowser::HasPage() const { return d_->page; }

bool WebBrowser::RegisterAsBrowser() const { return d_->registerAsBrowser; }

void WebBrowser::SetRegisterAsBrowser(bool value) { d_->registerAsBrowser = value; }

void WebBrowser::SetBodyTextAddress(const std::string& url) { d_->bodyTextAddress = url; }

void WebBrowser::SetErrorPages(bool shown) {
    d_->errorPages = shown;
    if (d_->page) d_->page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, shown);
}

std::optional<std::string> WebBrowser::DocumentBodyText() const { return d_->bodyText; }

bool WebBrowser::CertificateErrorAccepted() const {
    if (!d_->page) return false;
    return CertificateAcceptedFor(d_->profile.get(), d_->page->url());
}

bool WebBrowser::HasKeyboardFocus() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !d_->view) return false;
    QWidget* input = d_->view->focusProxy();
    while (focus->focusProxy()) focus = focus->focusProxy();
    return input && focus == input && focus->window()->isActiveWindow();
}

QWebEnginePage* PageOf(const WebBrowser& browser) { return LayerAccess::Inside(browser).page; }

QWebEnginePage* PageMadeFor(const WebBrowser& browser) {
    auto& d = LayerAccess::Inside(browser);
    d.CreatePage();
    return d.page;
}

void UsePersistentBrowserProfile(const std::string& name) { PersistentProfileName() = name; }

}  // namespace platform
