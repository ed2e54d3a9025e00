// A look at the document a browser control shows: where its elements lie, where the keyboard focus is, what a
// field or a list holds. The page's scripts cannot see or change the look (it runs in a script world of its own).
// It writes the account only, a user name or a password, into a field that the same task of the page has just
// checked: a value typed as keys follows whatever the page focuses next. All other input goes in as posted clicks
// and keystrokes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace platform {

class WebBrowser;

// A rectangle in the page window's client pixels, the coordinates that PostMessageA's mouse messages take.
struct PageRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const PageRect&) const = default;
};

// One element as the page shows it now.
struct PageElement {
    bool found = false;  // an element matched; everything below is empty when none did
    std::string tag;     // lower case: "input", "a", "iframe", "div" ...
    std::string type;    // an input's type, lower case ("text", "password", "hidden" ...); empty otherwise
    std::string id;
    bool visible = false;   // rendered with a box of some size, not hidden by display or visibility
    bool editable = false;  // a text-like input or a textarea that is neither disabled nor read-only
    bool password = false;  // an input of type password
    PageRect rect;          // its border box, clipped to nothing: it may lie partly outside the window
    bool hit = false;       // a click at its centre reaches it: it lies in the window, and nothing covers it there
    std::string value;      // an input's or textarea's value; always empty for a password field
    int valueLength = 0;    // the value's length in UTF-16 units, password fields included
    std::string text;       // the element's rendered text (innerText) when it is no input
};

// Where the keyboard focus is inside the page.
struct PageFocus {
    bool documentHasFocus = false;  // the page's document (or one of its frames) holds the focus
    // The deepest focused element that can be looked into: inside frames of the page's own origin, the element
    // there; for the focus inside a frame of another origin, the frame element itself.
    PageElement element;
    bool inMainFrame = true;  // the element lies in the main frame's document
    bool sameOrigin = true;   // the frame that holds the focus has the main document's origin
    std::string frameOrigin;  // that frame's origin ("https://host:port"); the main one's when inMainFrame
    std::string documentUrl;  // the main document's address, as the look saw it
    double sinceLoadMs = 0;   // time since the main document's load event ended; 0 while it is loading
    // Key releases handled so far by the main document and its frames of the same origin, counted from each
    // document's creation. Keys sent are all handled once this has grown by their number (KeyChannel::Keys);
    // keys that went into a frame of another origin, or to another window, are never counted.
    long keysHandled = 0;
};

// The lines of a list, such as a suggestion panel.
struct PageList {
    bool visible = false;            // the list's container is shown
    std::vector<std::string> lines;  // each visible line's name (or its whole rendered text), in document order
    int highlighted = -1;            // index in lines of the first line that matches the highlight selector
};

// The kind of field a value may be set into.
enum class FieldKind {
    Text,      // an input of type text, email, tel or search: a user name
    Password,  // an input of type password
};

// What setting a field found.
enum class FieldSet {
    Set,                  // the field holds the value, and the page heard of it as of typing
    WrongField,           // the focus is not in a connected, visible, enabled, writable input of that kind and id
    OtherOrigin,          // the page or the frame that holds the focus is not of the origin checked
    CertificateAccepted,  // that origin's certificate was waved through in a prompt (passwords only)
};

// The page did not answer a look within its time limit (a hung or busy renderer, a page being replaced).
class PageNotAnswering : public Error {
public:
    PageNotAnswering() : Error(err::PageNotAnswering, "网页没有应答，请稍后再试。") {}
};

constexpr int kPageQueryTimeoutMs = 3000;

// Each look waits for the page's answer while processing events, as a yield does, for at most timeoutMs,
// and throws PageNotAnswering when none came. A browser control destroyed meanwhile also ends the wait so.
// A selector the page's engine rejects matches nothing.

// The first element of the main document that matches selector.
PageElement QueryElement(const WebBrowser& browser, std::string_view selector, int timeoutMs = kPageQueryTimeoutMs);
// Every element of the main document that matches selector, in document order.
std::vector<PageElement> QueryElements(const WebBrowser& browser, std::string_view selector,
                                       int timeoutMs = kPageQueryTimeoutMs);
// The element that takes a click at the page window's client point (x, y): inside a frame of the page's own
// origin the element there; a frame of another origin is itself the element.
PageElement QueryElementAt(const WebBrowser& browser, int x, int y, int timeoutMs = kPageQueryTimeoutMs);
PageFocus QueryFocus(const WebBrowser& browser, int timeoutMs = kPageQueryTimeoutMs);
// The lines matching lineSelector inside the first element matching containerSelector; a line's text is that of
// its first element matching nameSelector (the whole line's when none does); highlighted is the first line that
// itself matches highlightSelector.
PageList QueryList(const WebBrowser& browser, std::string_view containerSelector, std::string_view lineSelector,
                   std::string_view nameSelector, std::string_view highlightSelector,
                   int timeoutMs = kPageQueryTimeoutMs);

// The one write: in one task of the page, checks that the main document and every frame down to the focus have
// exactly origin ("https://host:port"), that the focused element is an input of the kind with the id given
// (empty: none), connected, visible, enabled and not read-only; only then sets its value (cut to its maxlength,
// as typing would) and dispatches input and change. A password is refused beforehand when origin's certificate
// was waved through. The value never reaches a trace or an answer.
FieldSet SetFocusedField(const WebBrowser& browser, FieldKind kind, const std::string& origin, const std::string& id,
                         const std::string& value, int timeoutMs = kPageQueryTimeoutMs);

}  // namespace platform
