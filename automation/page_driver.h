// The one way the fills drive the page browser: posted clicks, keys through one channel (or, for the fixed
// scripts, to whatever holds the focus), the erase keys, looks at the page, waits that end when the window goes
// or the user asks for something else, and one result.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/browser.h"
#include "platform/page_query.h"
#include "platform/send_keys.h"
#include "platform/win32.h"

namespace automation {

// How a fill ended, for its window to show.
struct FillResult {
    enum class Outcome {
        Done,          // it ran to its end; message, when not empty, says what it left undone
        NeedsAccount,  // the account is empty: nothing was done, the settings dialog is the caller's to open
        Stopped,       // its window was unloaded or the user asked for something else: it ended in silence
    } outcome = Outcome::Done;
    std::string message;  // shown when not empty; never holds a value of the account
};

// Held by the window while a fill runs: set, it ends the fill at its next step (the user reloaded the entry page).
struct FillStop {
    bool requested = false;
};

// Thrown inside a fill: it ends with this message for the user.
struct Stop {
    std::string message;
};
// Thrown inside a fill: it ends in silence, its window unloaded or its stop requested.
struct Unloaded {};

class PageDriver {
public:
    PageDriver(platform::HWND pageWindow, platform::WebBrowser& browser, const FillStop* stop);

    const platform::WebBrowser& Browser() const { return browser_; }

    // Each step below but FocusBrowser and Pause first ends the fill (Unloaded) when its window went or its stop
    // was requested.

    // A left press and release posted to the page window at a client point.
    void Click(int x, int y);
    // Keys for the page window only: once a key finds the focus elsewhere, it and every later one are dropped.
    void Send(std::string_view keys, platform::KeyText how = platform::KeyText::Notation);
    // The caret to the end, then count Backspaces: empties a field that holds no more than count characters.
    void Erase(int count);
    bool KeysBroken() const { return keys_.Broken(); }
    // The fixed scripts' keys: to whatever holds the focus at their turn, not checked against the page window;
    // empty keys type nothing.
    void SendToFocus(std::string_view keys, platform::KeyText how = platform::KeyText::Notation);
    // The page browser given the focus, for the fixed script that types without a click.
    void FocusBrowser();
    // A pause that handles no events, between a fixed route's station code and its Enter.
    void Pause(unsigned ms);

    // Looks at the page; each may yield while it waits for the answer.
    platform::PageFocus Focus();
    platform::PageElement Element(std::string_view selector);
    std::vector<platform::PageElement> Elements(std::string_view selector);
    platform::PageElement ElementAt(int x, int y);
    platform::PageList List(std::string_view box, std::string_view line, std::string_view name,
                            std::string_view highlight);
    // The focused field of that kind set to value, checked in the same task of the page (see page_query.h).
    platform::FieldSet SetField(platform::FieldKind kind, const std::string& origin, const std::string& id,
                                const std::string& value);

    void Yield();
    void YieldFor(unsigned ms);
    // Looks until look holds or ms pass, yielding in between (for pollMs, or once when 0); the last answer.
    bool Until(const std::function<bool()>& look, int ms, unsigned pollMs = 0);

    // The focus once the page has handled every key sent so far: from a look taken while every key sent had been
    // handled (SetKeysBase), the page's own count of handled keys grows by the keys sent. Keys the count cannot
    // see (dropped by the channel, or typed where the page's document has no focus or into another origin's
    // frame) get settleMs only.
    platform::PageFocus AwaitKeys(int settleMs = 500);
    void SetKeysBase(const platform::PageFocus& focus);
    bool KeysBaseKnown() const { return baseKnown_; }

private:
    // Ends the fill (Unloaded) when its window went or its stop was requested.
    void CheckGoing() const;

    platform::HWND window_;
    platform::WebBrowser& browser_;
    const FillStop* stop_;
    platform::KeyChannel keys_;
    long keysBase_ = 0;  // the page's count of handled keys before the fill sent any
    bool baseKnown_ = false;
};

// Runs a fill with its driver of the page window and turns how it ended into the result: a Stop's message; an
// unload or a stop in silence; an error of the platform (a look that got no answer, say) by its description, in
// silence when the window went with it.
FillResult RunFill(platform::HWND pageWindow, platform::WebBrowser& browser, const FillStop* stop,
                   const std::function<FillResult(PageDriver& page)>& fill);

}  // namespace automation
