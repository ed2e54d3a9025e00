// The embedded browser control: navigation, events, its page window, and the browser's security prompts.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/hosts.h"

namespace platform {

// Hosts a page. Registers three child windows: "Shell Embedding" (the control), inside it
// "Shell DocObject View", inside that "Internet Explorer_Server" (the widget that takes the page's input).
class WebBrowser : public Control {
public:
    WebBrowser(Form& form, const Twips& where, Container* in = nullptr);
    ~WebBrowser() override;

    void Navigate(const std::string& url);
    std::string LocationURL() const;
    bool RegisterAsBrowser() const;
    void SetRegisterAsBrowser(bool value);
    // The one address whose document's body text the control reads: no other page's text is read or kept.
    void SetBodyTextAddress(const std::string& url);
    // Whether a page that cannot be reached shows the browser's own error page in its place (the default). A
    // control that no one looks at needs none: the engine's error page asks for the system's fonts in a way its
    // sandboxed renderer is not allowed to, which prints a fontconfig error on the terminal.
    void SetErrorPages(bool shown);
    // The body text (document.body.innerText) of the document whose DocumentComplete is being raised, or of the
    // last completed one, when that document's address is exactly the body-text address; nullopt otherwise, and
    // when the document had no readable body or the server answered with an HTTP error status (400 and above).
    std::optional<std::string> DocumentBodyText() const;
    // Lets go of the page and all that shows it: its renderer process ends and its surfaces go. The control
    // stays in place, empty; a later Navigate starts a new page.
    void Discard();
    // The control holds a page now: not before it is first needed, nor after Discard.
    bool HasPage() const;

    // Whether a certificate error of the shown page's host and port was accepted through the "安全警报" prompt,
    // by whoever answered it, during the profile's life: the browser then shows that host without asking again,
    // so a page that looks like the site may come from whoever intercepted the connection.
    bool CertificateErrorAccepted() const;
    // Whether the program's keyboard focus is in this control's page window, in the active window: keys sent
    // now would reach the page this control shows and nothing else.
    bool HasKeyboardFocus() const;

    // The hovered link's address, empty when it is left, and loading texts while a page loads.
    std::function<void(const std::string& text)> StatusTextChange;
    // A navigation of the page or of one of its frames completed.
    std::function<void(WebBrowser& browser, const std::string& url)> NavigateComplete2;
    // The page asks for a new window: set browser to the control that is to show it, or cancel.
    std::function<void(WebBrowser*& browser, bool& cancel)> NewWindow2;
    // The page's own script asks to close its window (window.close()).
    std::function<void()> WindowClosing;
    // A document finished loading; its body text is available through DocumentBodyText().
    std::function<void(WebBrowser& browser, const std::string& url)> DocumentComplete;

private:
    friend struct LayerAccess;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The site whose pages may raise the security prompts (by the origin rule of hosts.h): its certificate errors are
// put to the "安全警报" prompt, and its secure pages' moves to an unencrypted address to the "安全信息" prompt,
// since the program answers these prompts by itself. Elsewhere a certificate error is refused without a prompt,
// and a move off a secure page goes ahead, as in any browser.
void SetPromptSite(const SiteOrigins& site);
// Keeps cookies and cache on disk under the user's XDG data and cache directories. Without this call
// browsers use a throw-away profile (tests).
void UsePersistentBrowserProfile(const std::string& name);

}  // namespace platform
