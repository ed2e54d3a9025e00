/*
 * Carries out a fill's steps against the page window and browser, and turns the way the fill ended
 * into a FillResult. Nearly every step goes through CheckGoing, which throws Unloaded to unwind
 * the whole fill; RunFill catches that and the other exceptions at the bottom. Send counts its
 * keys in keys_, and AwaitKeys compares that count with the page's own to learn when they were
 * handled. That comparison needs one earlier SetKeysBase, made while no sent key is still waiting.
 */
#include "automation/page_driver.h"

#include <chrono>

#include "platform/error.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/window.h"

namespace automation {

namespace {
// How long a page may take to handle the keys sent to it; the wait ends as soon as it has, so only a page that
// stopped handling keys waits this long.
constexpr int kKeysLimitMs = 10000;
constexpr unsigned kPollMs = 2;
}  // namespace

PageDriver::PageDriver(platform::HWND pageWindow, platform::WebBrowser& browser, const FillStop* stop)
    : window_(pageWindow), browser_(browser), stop_(stop), keys_(pageWindow) {}

// Throws instead of returning a flag, so a fill needs no test after each step. A null stop_ means
// that only the window's unloading can end the fill.
void PageDriver::CheckGoing() const {
    if (!browser_.Parent().IsLoaded() || (stop_ && stop_->requested)) throw Unloaded{};
}

void PageDriver::Click(int x, int y) {
    CheckGoing();
    // Both messages are posted, so this returns before the page has handled the click; a caller
    // that needs the focus must look for it afterwards.
    const platform::LPARAM point = platform::MAKELPARAM(x, y);
    platform::PostMessageA(window_, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, point);
    platform::PostMessageA(window_, platform::WM_LBUTTONUP, 0, point);
}

void PageDriver::Send(std::string_view keys, platform::KeyText how) {
    CheckGoing();
    keys_.Send(keys, how);
}

// These keys bypass keys_: AwaitKeys does not wait for them and KeysBroken does not report on
// them.
void PageDriver::SendToFocus(std::string_view keys, platform::KeyText how) {
    CheckGoing();
    if (!keys.empty()) platform::SendKeys(keys, how);
}

void PageDriver::FocusBrowser() { browser_.SetFocus(); }

// Blocks the thread and checks nothing, so a stop is noticed only at the next checked step.
void PageDriver::Pause(unsigned ms) { platform::Sleep(ms); }

// Works from any caret position: with 3 characters and the caret after the first, RIGHT 3 reaches
// the end and BACKSPACE 3 empties the field.
void PageDriver::Erase(int count) {
    if (count <= 0) return;
    const std::string n = std::to_string(count);
    Send("{RIGHT " + n + "}");
    Send("{BACKSPACE " + n + "}");
}

platform::PageFocus PageDriver::Focus() {
    CheckGoing();
    platform::PageFocus focus = platform::QueryFocus(browser_);
    // The look may have yielded, and the window may have gone meanwhile; its answer is then
    // dropped. The other looks check twice for the same reason.
    CheckGoing();
    return focus;
}

platform::PageElement PageDriver::Element(std::string_view selector) {
    CheckGoing();
    platform::PageElement element = platform::QueryElement(browser_, selector);
    CheckGoing();
    return element;
}

std::vector<platform::PageElement> PageDriver::Elements(std::string_view selector) {
    CheckGoing();
    std::vector<platform::PageElement> elements = platform::QueryElements(browser_, selector);
    CheckGoing();
    return elements;
}

platform::PageElement PageDriver::ElementAt(int x, int y) {
    CheckGoing();
    platform::PageElement element = platform::QueryElementAt(browser_, x, y);
    CheckGoing();
    return element;
}

platform::PageList PageDriver::List(std::string_view box, std::string_view line, std::string_view name,
                                    std::string_view highlight) {
    CheckGoing();
    platform::PageList list = platform::QueryList(browser_, box, line, name, highlight);
    CheckGoing();
    return list;
}

platform::FieldSet PageDriver::SetField(platform::FieldKind kind, const std::string& origin, const std::string& id,
                                        const std::string& value) {
    CheckGoing();
    const platform::FieldSet set = platform::SetFocusedField(browser_, kind, origin, id, value);
    CheckGoing();
    return set;
}

void PageDriver::Yield() {
    CheckGoing();
    platform::DoEvents();
    CheckGoing();
}

void PageDriver::YieldFor(unsigned ms) {
    CheckGoing();
    platform::DoEventsFor(ms);
    CheckGoing();
}

// Looks before it tests the clock, so there is at least one look even when ms is 0, and one more
// after the last yield. The wait can therefore overrun ms by a pause and a look.
bool PageDriver::Until(const std::function<bool()>& look, int ms, unsigned pollMs) {
    // Measured by the clock: each round takes a look at the page as well as its pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (look()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        if (pollMs)
            YieldFor(pollMs);
        else
            Yield();
    }
}

void PageDriver::SetKeysBase(const platform::PageFocus& focus) {
    // Keys already sent are taken off: 7 handled with 2 sent gives a base of 5, and after 3 more
    // keys AwaitKeys wants 5 + 5 = 10.
    keysBase_ = focus.keysHandled - keys_.Keys();
    baseKnown_ = true;
}

// Returns the last look whether the count was reached or a time limit ended the wait, so the
// caller must judge the focus itself.
platform::PageFocus PageDriver::AwaitKeys(int settleMs) {
    const long want = keysBase_ + keys_.Keys();
    const auto now = [] { return std::chrono::steady_clock::now(); };
    const auto settled = now() + std::chrono::milliseconds(settleMs);
    const auto limit = now() + std::chrono::milliseconds(kKeysLimitMs);
    platform::PageFocus focus = Focus();
    while (focus.keysHandled < want && now() < limit) {
        // Judged anew at each look: if the focus returns to the page before settled, the wait goes
        // on towards the count, up to kKeysLimitMs.
        const bool uncounted = keys_.Broken() || !focus.documentHasFocus || !focus.sameOrigin;
        if (uncounted && now() >= settled) break;
        YieldFor(kPollMs);
        focus = Focus();
    }
    return focus;
}

// The driver lives only as long as the call, so fill must not keep a reference to it.
FillResult RunFill(platform::HWND pageWindow, platform::WebBrowser& browser, const FillStop* stop,
                   const std::function<FillResult(PageDriver& page)>& fill) {
    try {
        PageDriver page(pageWindow, browser, stop);
        return fill(page);
    } catch (const Stop& stop) {
        return {FillResult::Outcome::Done, stop.message};
    } catch (const Unloaded&) {
        return {FillResult::Outcome::Stopped, {}};
    } catch (const platform::Error& error) {
        // A page that went with its window answers no look: that is the unload, not the page's fault.
        if (!browser.Parent().IsLoaded()) return {FillResult::Outcome::Stopped, {}};
        return {FillResult::Outcome::Done, error.Description()};
    } catch (const std::exception& error) {
        return {FillResult::Outcome::Done, error.what()};
    }
}

}  // namespace automation
