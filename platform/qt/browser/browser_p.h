// Layer-internal: the browser control's inside, its view and page and the state of its loads, and the page it
// shows. Implemented in browser.cpp.
#pragma once
#include <QDialog>
#include <QPointer>
#include <QUrl>
#include <QWebEngineProfile>

#include <memory>
#include <optional>
#include <string>

#include "browser/browser_page_p.h"
#include "browser/engine_work_p.h"
#include "form_hold_p.h"
#include "form_p.h"
#include "layer_access_p.h"
#include "platform/browser.h"

class QWebEngineView;

namespace platform {

struct WebBrowser::Impl {
    explicit Impl(WebBrowser& control);
    ~Impl();

    // Handlers may do anything, unloading the form included: the form is held while one runs, and an unloaded
    // form's control raises nothing more. What the engine reports while the thread sleeps is raised at the next
    // yield, in its order, as a sleeping thread's messages are handled then.
    template <class F>
    bool Raise(F raise) {
        if (!ControlEventsHeld()) return RaiseNow(raise);
        std::weak_ptr<bool> alive = alive_;
        HoldControlEvent([this, alive, raise]() mutable {
            if (!alive.expired()) RaiseNow(raise);
        });
        return !LayerAccess::Host(self.Parent()).unloaded;
    }
    // Raised at once, also during a sleep: the engine waits for the answer (a new window's page).
    template <class F>
    bool RaiseNow(F& raise) {
        std::weak_ptr<bool> alive = alive_;
        RaiseFor(self.Parent(), [&] {
            try {
                raise();
            } catch (...) {
                // An exception must not unwind through Qt's event dispatch; the control's handlers have no error path.
            }
        });
        return !alive.expired() && !LayerAccess::Host(self.Parent()).unloaded;
    }

    // The view and its page exist from the first need of them: the form's first frame for a control that
    // was told where to go, otherwise its first navigation or new window. Discard() gives them up again.
    void CreatePage();
    void Discard();
    // A page's script dialog runs its own loop: the form is held meanwhile, and its unloading closes the dialog.
    bool RunDialog(QDialog& dialog);

    void Load(const QUrl& address);
    void OnLoadStarted();
    void OnLoadProgress(int percent);
    void OnLoadFinished(bool errorAnswer, const QUrl& ended);
    void OnLinkHovered(const QString& url);
    void StatusText(const QString& text);
    QWebEnginePage* OnNewWindow();

    WebBrowser& self;
    std::shared_ptr<QWebEngineProfile> profile;
    QPointer<QWebEngineView> view;
    QPointer<BrowserPage> page;
    bool waitingForScreen = true;  // until the form's first frame: navigations wait with it
    std::optional<QUrl> pending;   // the address to load once the page exists
    QUrl lastUrl;                  // where a discarded page was
    HWND viewHwnd = 0;
    HWND serverHwnd = 0;
    bool registerAsBrowser = false;
    bool errorPages = true;
    std::string bodyTextAddress;  // the one document whose body text is read
    std::optional<std::string> bodyText;
    QString hovered;  // the link the status text shows, empty when none
    QString loading;  // the address whose loading the status text reports
    // A load asked for while about:blank is still loading would run, but Qt would report neither its start nor
    // its end: it waits for about:blank to end instead.
    bool blankLoading = false;
    std::optional<QUrl> afterBlank;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<bool> pageAlive_;  // the current page's callbacks run only while this holds
};

// The page a browser control shows now, null before its first need and after Discard.
QWebEnginePage* PageOf(const WebBrowser& browser);
// The same, made first when the control has none yet (tests that inspect a page they are about to load).
QWebEnginePage* PageMadeFor(const WebBrowser& browser);

}  // namespace platform
