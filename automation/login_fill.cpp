// The login fill: a look at the page finds the two fields, a posted click into each puts the focus there, and
// the keys follow only once the focus is checked. Where no field is found the old route of a click and Tabs
// still runs, with the same checks. The account's values never reach a message or a trace.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "account/account_values.h"
#include "automation/login_checks.h"
#include "automation/login_fill.h"
#include "automation/page_click.h"
#include "automation/site_table.h"
#include "platform/form.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/hosts.h"
#include "platform/page_query.h"
#include "platform/send_keys.h"
#include "platform/trim.h"
#include "platform/window.h"

namespace automation {

namespace {

constexpr const char* kNotOnSite = "当前页面不属于售票网站，为保护您的密码，没有填写。";

// How long a click's focus and the typed keys may take to show in the page's answers.
constexpr int kSettleMs = 500;
// How long the fields may take to show every key before the read-back calls them wrong; only a mismatch waits.
constexpr int kReadBackMs = 2000;
constexpr unsigned kPollMs = 2;
// A page still loading when the button was pressed gets this long to finish.
constexpr int kLoadWaitMs = 10000;

// A value's length as the 16-bit count the erase keys use; longer values are an overflow, as any 16-bit count.
std::int16_t Count(const std::string& value) {
    const std::size_t units = platform::ToUtf16(value).size();
    if (units > 32767) throw platform::Error(platform::err::Overflow, "Overflow");
    return static_cast<std::int16_t>(units);
}

// Waits are measured by the clock: each round of a poll takes a look at the page as well as its pause.
class Deadline {
public:
    explicit Deadline(int ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= end_; }

private:
    std::chrono::steady_clock::time_point end_;
};

// A stop with a message for the user; never carries a value of the account.
struct Stop {
    std::string message;
};

// The page browser's window was unloaded while the fill yielded.
struct Unloaded {};

// One of the two fields: found by the site's selector, or by where an earlier look saw it.
struct Field {
    std::string selector;
    platform::PageElement seen;
};

class LoginRun {
public:
    LoginRun(platform::HWND pageWindow, const platform::WebBrowser& browser, const std::vector<std::string>& hosts)
        : pageWindow_(pageWindow), browser_(browser), hosts_(hosts), keys_(pageWindow) {}

    void Run(const account::AccountValues& values, std::int16_t nameCount, std::int16_t passwordCount) {
        std::optional<std::pair<Field, Field>> fields = FindFields();
        if (fields) {
            Aimed(fields->first, values.UserName, nameCount, false);
            Aimed(fields->second, values.UserPassword, passwordCount, true);
            keys_.Send("{Tab}");
            Yield();
            ReadBack(fields->first, fields->second, values);
        } else {
            Fixed(values, nameCount, passwordCount);
        }
    }

private:
    // Every yield, a look's wait included, can end in the window's unload: nothing more is done then.
    void CheckLoaded() const {
        if (!browser_.Parent().IsLoaded()) throw Unloaded{};
    }
    void Yield() {
        platform::DoEvents();
        CheckLoaded();
    }
    void YieldFor(unsigned ms) {
        platform::DoEventsFor(ms);
        CheckLoaded();
    }
    platform::PageFocus Focus() {
        platform::PageFocus focus = platform::QueryFocus(browser_);
        CheckLoaded();
        return focus;
    }
    platform::PageElement Element(std::string_view selector) {
        platform::PageElement element = platform::QueryElement(browser_, selector);
        CheckLoaded();
        return element;
    }
    std::vector<platform::PageElement> Elements(std::string_view selector) {
        std::vector<platform::PageElement> elements = platform::QueryElements(browser_, selector);
        CheckLoaded();
        return elements;
    }
    platform::PageElement ElementAt(int x, int y) {
        platform::PageElement element = platform::QueryElementAt(browser_, x, y);
        CheckLoaded();
        return element;
    }

    // The site's ids first, then the generic rule; nothing when neither finds both fields.
    std::optional<std::pair<Field, Field>> FindFields() {
        Field user{std::string(kSite.login.userName), {}};
        Field password{std::string(kSite.login.password), {}};
        if (LookBoth(user, password)) return std::pair{user, password};
        const std::vector<platform::PageElement> all = Elements(kSite.login.anyField);
        const LoginTargets targets = GenericLoginTargets(all);
        if (!targets.userName || !targets.password) return std::nullopt;
        return std::pair{Field{{}, all[*targets.userName]}, Field{{}, all[*targets.password]}};
    }

    // Both fields of the site's ids in one look (the table names them by id); false when either is missing.
    bool LookBoth(Field& user, Field& password) {
        user.seen = password.seen = {};
        for (const platform::PageElement& e : Elements(user.selector + ", " + password.selector)) {
            if ("#" + e.id == user.selector && !user.seen.found) user.seen = e;
            if ("#" + e.id == password.selector && !password.seen.found) password.seen = e;
        }
        return user.seen.found && password.seen.found;
    }

    // The site's page empties its fields at load and takes the focus to its login box a little later: a fill
    // pressed before then waits for both, and the focus is looked at again afterwards.
    platform::PageFocus AwaitSettledLoginPage(platform::PageFocus focus) {
        const double settled = kSite.login.focusMoveMs + 100.0;
        if (focus.sinceLoadMs >= settled) return focus;
        for (const Deadline limit(kLoadWaitMs); !limit.Passed() && focus.sinceLoadMs < settled;) {
            const double left = focus.sinceLoadMs > 0 ? settled - focus.sinceLoadMs : 50.0;
            YieldFor(static_cast<unsigned>(std::min(50.0, std::max(1.0, left))));
            focus = Focus();
        }
        return focus;
    }

    // The field as the page shows it now. One found by place is the element at that place, if it is still the
    // same one.
    platform::PageElement Look(const Field& field) {
        if (!field.selector.empty()) return Element(field.selector);
        platform::PageElement now = ElementAt(field.seen.rect.CentreX(), field.seen.rect.CentreY());
        now.hit = SameElement(now, field.seen);
        return now;
    }

    GuardFacts Facts(const platform::PageFocus& focus) const {
        return {focus, browser_.LocationURL(), browser_.HasKeyboardFocus(), browser_.CertificateErrorAccepted()};
    }

    // Polls until the focus is in the element, for a while; the last look either way.
    platform::PageFocus AwaitFocusOn(const platform::PageElement& element) {
        platform::PageFocus focus = Focus();
        for (const Deadline limit(kSettleMs); !SameElement(focus.element, element) && !limit.Passed();) {
            YieldFor(kPollMs);
            focus = Focus();
        }
        return focus;
    }

    void Click(int x, int y) {
        const platform::LPARAM point = platform::MAKELPARAM(x, y);
        platform::PostMessageA(pageWindow_, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, point);
        platform::PostMessageA(pageWindow_, platform::WM_LBUTTONUP, 0, point);
    }

    void Erase(std::int16_t count) {
        keys_.Send("{RIGHT " + std::to_string(count) + "}");
        keys_.Send("{BACKSPACE " + std::to_string(count) + "}");
    }

    void CheckChannel(bool password) {
        if (keys_.Broken()) throw Stop{RefusalMessage(Refusal::FocusElsewhere, password)};
    }

    // Click into the field, check the focus (a second click when it is not there), then the keys. The first
    // click goes where the first look saw the field, right behind the keys before it; a second one looks again.
    void Aimed(Field& field, const std::string& value, std::int16_t count, bool password) {
        const char* name = password ? "密码输入框" : "用户名输入框";
        const char* skipped = password ? "密码。" : "用户名和密码。";
        std::optional<platform::PageFocus> focused;
        for (int attempt = 0; attempt < 2 && !focused; ++attempt) {
            // The page may have gone elsewhere while the fill waited: no click into another site's page.
            if (!platform::UrlOnHosts(browser_.LocationURL(), hosts_)) throw Stop{kNotOnSite};
            if (attempt > 0) field.seen = Look(field);
            if (!field.seen.found || !field.seen.visible || field.seen.rect.Empty())
                throw Stop{std::string("网页上没有找到") + name + "，没有填写" + skipped};
            // Whatever covers the field's centre would take the click, and the keys after it.
            if (!field.seen.hit) {
                if (attempt == 0) YieldFor(100);
                continue;
            }
            Click(field.seen.rect.CentreX(), field.seen.rect.CentreY());
            Yield();
            platform::PageFocus focus = AwaitFocusOn(field.seen);
            if (!baseKnown_) SetKeysBase(focus);
            // On the site's page, pressed within its first half second: whether the focus outlived its move.
            if (!field.selector.empty()) focus = AwaitSettledLoginPage(focus);
            if (SameElement(focus.element, field.seen)) focused = focus;
        }
        if (!focused) {
            if (!field.seen.hit) throw Stop{std::string(name) + "被其他内容遮挡，没有填写" + skipped};
            // Where the focus went decides the message: into another site's frame, or just not into the field.
            const platform::PageFocus focus = Focus();
            const Refusal refusal = password ? CheckPasswordTarget(Facts(focus), hosts_) : CheckUserNameTarget(Facts(focus), hosts_);
            if (refusal == Refusal::OtherOrigin || refusal == Refusal::FocusElsewhere)
                throw Stop{RefusalMessage(refusal, password)};
            throw Stop{std::string(name) + "没有取得输入焦点，没有填写" + skipped};
        }
        Guard(*focused, password);
        Erase(count);
        keys_.Send(value, password ? platform::KeyText::Secret : platform::KeyText::Literal);
        Yield();
        CheckChannel(password);
    }

    void Guard(const platform::PageFocus& focus, bool password) {
        if (!platform::UrlOnHosts(browser_.LocationURL(), hosts_)) throw Stop{kNotOnSite};
        const GuardFacts facts = Facts(focus);
        const Refusal refusal = password ? CheckPasswordTarget(facts, hosts_) : CheckUserNameTarget(facts, hosts_);
        if (refusal != Refusal::None) throw Stop{RefusalMessage(refusal, password)};
    }

    // The click and the Tabs of old, for pages where no field is found: each value only where the focus allows.
    void Fixed(const account::AccountValues& values, std::int16_t nameCount, std::int16_t passwordCount) {
        SetKeysBase(Focus());
        PageClick(pageWindow_);
        keys_.Send("{Tab}");
        keys_.Send("{Tab}");
        Yield();
        CheckChannel(false);
        const platform::PageFocus nameFocus = AwaitKeys();
        Guard(nameFocus, false);
        Erase(nameCount);
        keys_.Send(values.UserName, platform::KeyText::Literal);
        Yield();
        CheckChannel(false);
        keys_.Send("{Tab}");
        Yield();
        CheckChannel(true);
        const platform::PageFocus passwordFocus = AwaitKeys();
        Guard(passwordFocus, true);
        Erase(passwordCount);
        keys_.Send(values.UserPassword, platform::KeyText::Secret);
        Yield();
        CheckChannel(true);
        keys_.Send("{Tab}");
        Yield();
        AwaitKeys();
        ReadBack(Field{{}, nameFocus.element}, Field{{}, passwordFocus.element}, values);
    }

    // From a look taken while every key sent so far had been handled.
    void SetKeysBase(const platform::PageFocus& focus) {
        keysBase_ = focus.keysHandled - keys_.Keys();
        baseKnown_ = true;
    }

    // The focus once the page has handled every key sent so far, or once it has had a while for them.
    platform::PageFocus AwaitKeys() {
        const long want = keysBase_ + keys_.Keys();
        platform::PageFocus focus = Focus();
        for (const Deadline limit(kSettleMs); focus.keysHandled < want && !limit.Passed();) {
            YieldFor(kPollMs);
            focus = Focus();
        }
        return focus;
    }

    // What the fields hold now: the user name as typed, the password only by its length.
    void ReadBack(Field user, Field password, const account::AccountValues& values) {
        const int wantLength = static_cast<int>(platform::ToUtf16(values.UserPassword).size());
        bool nameOk = false, passwordOk = false;
        for (const Deadline limit(kReadBackMs);;) {
            platform::PageElement userNow, passwordNow;
            if (!user.selector.empty() && !password.selector.empty()) {
                LookBoth(user, password);
                userNow = user.seen;
                passwordNow = password.seen;
            } else {
                userNow = Look(user);
                passwordNow = Look(password);
            }
            nameOk = userNow.value == values.UserName;
            passwordOk = passwordNow.valueLength == wantLength;
            if ((nameOk && passwordOk) || limit.Passed()) break;
            YieldFor(kPollMs);
        }
        if (!nameOk) throw Stop{"用户名输入框中的内容与保存的用户名不同，请检查后再登录。"};
        if (!passwordOk) throw Stop{"密码输入框中的字数与保存的密码不同，请检查后再登录。"};
    }

    platform::HWND pageWindow_;
    const platform::WebBrowser& browser_;
    const std::vector<std::string>& hosts_;
    platform::KeyChannel keys_;
    long keysBase_ = 0;  // the page's count of handled keys before the fill sent any
    bool baseKnown_ = false;
};

}  // namespace

LoginFillResult LoginFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                          const std::vector<std::string>& siteHosts) {
    try {
        const account::AccountValues& values = account::Values();
        const std::int16_t nameCount = Count(values.UserName);
        const std::int16_t passwordCount = Count(values.UserPassword);
        if (platform::TrimSpaces(values.UserName).empty() || platform::TrimSpaces(values.UserPassword).empty())
            return {LoginFillResult::Outcome::NeedsAccount, {}};
        // The keys land in whatever the page browser shows: the account goes to the ticketing site only.
        if (!platform::UrlOnHosts(pageBrowser.LocationURL(), siteHosts)) return {LoginFillResult::Outcome::Failed, kNotOnSite};
        LoginRun(pageWindow, pageBrowser, siteHosts).Run(values, nameCount, passwordCount);
        return {LoginFillResult::Outcome::Typed, {}};
    } catch (const Stop& stop) {
        return {LoginFillResult::Outcome::Failed, stop.message};
    } catch (const Unloaded&) {
        return {LoginFillResult::Outcome::Stopped, {}};
    } catch (const platform::Error& error) {
        // A page that went with its window answers no look: that is the unload, not the page's fault.
        if (!pageBrowser.Parent().IsLoaded()) return {LoginFillResult::Outcome::Stopped, {}};
        return {LoginFillResult::Outcome::Failed, error.Description()};
    } catch (const std::exception& error) {
        return {LoginFillResult::Outcome::Failed, error.what()};
    }
}

}  // namespace automation
