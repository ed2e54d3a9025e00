// The login fill: a look at the page finds the two fields, a posted click into each puts the focus there; the
// user name and the password are each set into the checked field in one task of the page, never typed, since a
// key goes wherever the page moves the focus meanwhile. Where no field is found the fixed route of a click and
// Tabs still runs, with the same checks. The account's values never reach a message or a trace.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "automation/login_checks.h"
#include "automation/login_fill.h"
#include "automation/page_click.h"
#include "automation/page_driver.h"
#include "automation/site_table.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/hosts.h"
#include "platform/page_query.h"
#include "platform/trim.h"

namespace automation {

namespace {

constexpr const char* kNotOnSite = "当前页面不属于售票网站，为保护您的密码，没有填写。";
constexpr const char* kNotEncrypted = "此网页不是通过加密连接（https）打开的，为保护您的帐号，没有填写用户名和密码。";

// How long a click's focus may take to show in the page's answers, and keys the page cannot count.
constexpr int kSettleMs = 500;
// How long the fields may take to show every key before the read-back calls them wrong; only a mismatch waits.
constexpr int kReadBackMs = 2000;
constexpr unsigned kPollMs = 2;
// A page still loading when the button was pressed gets this long to finish, once for the whole fill.
constexpr int kLoadWaitMs = 10000;

// A value's length as the 16-bit count the erase keys use; longer values are an overflow, as any 16-bit count.
std::int16_t Count(const std::string& value) {
    const std::size_t units = platform::ToUtf16(value).size();
    if (units > 32767) throw platform::Error(platform::err::Overflow, "Overflow");
    return static_cast<std::int16_t>(units);
}

// One of the two fields: found by the site's selector, or by where an earlier look saw it.
struct Field {
    std::string selector;
    platform::PageElement seen;
};

class LoginRun {
public:
    LoginRun(PageDriver& page, const platform::SiteOrigins& site) : page_(page), site_(site) {}

    void Run(const account::Credentials& values, std::int16_t nameCount) {
        std::optional<std::pair<Field, Field>> fields = FindFields();
        if (fields) {
            Aimed(fields->first, false);
            SetUserName(values.UserName, nameCount);
            Aimed(fields->second, true);
            SetPassword(values.UserPassword);
            LeavePasswordField();
            ReadBack(fields->first, fields->second, values);
        } else {
            Fixed(values, nameCount);
        }
    }

private:
    const platform::WebBrowser& Browser() const { return page_.Browser(); }

    // The site's ids first, then the generic rule; nothing when neither finds both fields.
    std::optional<std::pair<Field, Field>> FindFields() {
        Field user{std::string(kSite.login.userName), {}};
        Field password{std::string(kSite.login.password), {}};
        if (LookBoth(user, password)) return std::pair{user, password};
        const std::vector<platform::PageElement> all = page_.Elements(kSite.login.anyField);
        const LoginTargets targets = GenericLoginTargets(all);
        if (!targets.userName || !targets.password) return std::nullopt;
        return std::pair{Field{{}, all[*targets.userName]}, Field{{}, all[*targets.password]}};
    }

    // Both fields of the site's ids in one look (the table names them by id); false when either is missing.
    bool LookBoth(Field& user, Field& password) {
        user.seen = password.seen = {};
        for (const platform::PageElement& e : page_.Elements(user.selector + ", " + password.selector)) {
            if ("#" + e.id == user.selector && !user.seen.found) user.seen = e;
            if ("#" + e.id == password.selector && !password.seen.found) password.seen = e;
        }
        return user.seen.found && password.seen.found;
    }

    // The site's page empties its fields at load and takes the focus to its login box a little later: a fill
    // pressed before then waits for both, and the focus is looked at again afterwards. A page that never ends
    // loading gets one limit for the whole fill, and then the message.
    platform::PageFocus AwaitSettledLoginPage(platform::PageFocus focus, bool password) {
        using Clock = std::chrono::steady_clock;
        const double settled = kSite.login.focusMoveMs + 100.0;
        if (!loadLimit_) loadLimit_ = Clock::now() + std::chrono::milliseconds(kLoadWaitMs);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*loadLimit_ - Clock::now()).count();
        const bool done = page_.Until(
            [&] {
                if (focus.sinceLoadMs >= settled) return true;
                const double wait = focus.sinceLoadMs > 0 ? settled - focus.sinceLoadMs : 50.0;
                page_.YieldFor(static_cast<unsigned>(std::min(50.0, std::max(1.0, wait))));
                focus = page_.Focus();
                return focus.sinceLoadMs >= settled;
            },
            static_cast<int>(std::max<long long>(0, left)));
        if (!done)
            throw Stop{password ? "网页一直没有加载完成，没有填写密码。"
                                : "网页一直没有加载完成，没有填写用户名和密码。"};
        return focus;
    }

    // The field as the page shows it now. One found by place is the element at that place, if it is still the
    // same one.
    platform::PageElement Look(const Field& field) {
        if (!field.selector.empty()) return page_.Element(field.selector);
        platform::PageElement now = page_.ElementAt(field.seen.rect.CentreX(), field.seen.rect.CentreY());
        now.hit = SameElement(now, field.seen);
        return now;
    }

    GuardFacts Facts(const platform::PageFocus& focus) const {
        return {focus, Browser().LocationURL(), Browser().HasKeyboardFocus(), Browser().CertificateErrorAccepted()};
    }

    // Polls until the focus is in the element, for a while once the keys before the click are handled; the last
    // look either way.
    platform::PageFocus AwaitFocusOn(const platform::PageElement& element) {
        platform::PageFocus focus = page_.KeysBaseKnown() ? page_.AwaitKeys(kSettleMs) : page_.Focus();
        page_.Until(
            [&] {
                if (SameElement(focus.element, element)) return true;
                page_.YieldFor(kPollMs);
                focus = page_.Focus();
                return SameElement(focus.element, element);
            },
            kSettleMs);
        return focus;
    }

    void CheckChannel(bool password) {
        if (page_.KeysBroken()) throw Stop{RefusalMessage(Refusal::FocusElsewhere, password)};
    }

    // Click into the field and check the focus (a second click when it is not there). The first click goes where
    // the first look saw the field, right behind the keys before it; a second one looks again.
    void Aimed(Field& field, bool password) {
        const char* name = password ? "密码输入框" : "用户名输入框";
        const char* skipped = password ? "密码。" : "用户名和密码。";
        std::optional<platform::PageFocus> focused;
        for (int attempt = 0; attempt < 2 && !focused; ++attempt) {
            // The page may have gone elsewhere while the fill waited: no click into another site's page.
            if (!platform::UrlOnSite(Browser().LocationURL(), site_)) throw Stop{kNotOnSite};
            if (attempt > 0) field.seen = Look(field);
            if (!field.seen.found || !field.seen.visible || field.seen.rect.Empty())
                throw Stop{std::string("网页上没有找到") + name + "，没有填写" + skipped};
            // Whatever covers the field's centre would take the click, and the keys after it.
            if (!field.seen.hit) {
                if (attempt == 0) page_.YieldFor(100);
                continue;
            }
            page_.Click(field.seen.rect.CentreX(), field.seen.rect.CentreY());
            page_.Yield();
            platform::PageFocus focus = AwaitFocusOn(field.seen);
            if (!page_.KeysBaseKnown()) page_.SetKeysBase(focus);
            // On the site's page, pressed within its first half second: whether the focus outlived its move.
            if (!field.selector.empty()) focus = AwaitSettledLoginPage(focus, password);
            if (SameElement(focus.element, field.seen)) focused = focus;
        }
        if (!focused) {
            if (!field.seen.hit) throw Stop{std::string(name) + "被其他内容遮挡，没有填写" + skipped};
            // Where the focus went decides the message: into another site's frame, or just not into the field.
            const platform::PageFocus focus = page_.Focus();
            const Refusal refusal =
                password ? CheckPasswordTarget(Facts(focus), site_) : CheckUserNameTarget(Facts(focus), site_);
            if (refusal == Refusal::OtherOrigin || refusal == Refusal::FocusElsewhere)
                throw Stop{RefusalMessage(refusal, password)};
            throw Stop{std::string(name) + "没有取得输入焦点，没有填写" + skipped};
        }
        focus_ = *focused;
    }

    // Checks the focus, erases the field with keys (they hold nothing of the account), then sets the user name
    // into the field the focus is still in, checked again in the same task of the page.
    void SetUserName(const std::string& value, std::int16_t count) {
        Guard(focus_, false);
        page_.Erase(count);
        page_.Yield();
        CheckChannel(false);
        page_.AwaitKeys(kSettleMs);
        SetInto(platform::FieldKind::Text, value);
    }

    // Sets the password into the focused field once the look's facts allow it; the page's own task checks the
    // field and its frames again as it sets it, so nothing the page does in between can redirect it.
    void SetPassword(const std::string& value) { SetInto(platform::FieldKind::Password, value); }

    void SetInto(platform::FieldKind kind, const std::string& value) {
        const bool password = kind == platform::FieldKind::Password;
        const Refusal wrongField = password ? Refusal::NotPasswordField : Refusal::NotTextField;
        const platform::PageFocus focus = page_.Focus();
        if (!SameElement(focus.element, focus_.element)) {
            const GuardFacts facts = Facts(focus);
            const Refusal refusal = password ? CheckPasswordTarget(facts, site_) : CheckUserNameTarget(facts, site_);
            throw Stop{RefusalMessage(refusal == Refusal::None ? wrongField : refusal, password)};
        }
        Guard(focus, password);
        switch (page_.SetField(kind, focus.frameOrigin, focus.element.id, value)) {
        case platform::FieldSet::Set: return;
        case platform::FieldSet::WrongField: throw Stop{RefusalMessage(wrongField, password)};
        case platform::FieldSet::OtherOrigin: throw Stop{RefusalMessage(Refusal::OtherOrigin, password)};
        case platform::FieldSet::CertificateAccepted: throw Stop{RefusalMessage(Refusal::CertificateAccepted, true)};
        }
    }

    // The Tab after the password takes the focus to the login button, so that Enter logs in. It is pressed in the
    // field just checked, of the site's own origin, which holds the password anyway.
    void LeavePasswordField() {
        page_.Send("{Tab}");
        page_.Yield();
        page_.AwaitKeys(kSettleMs);
    }

    void Guard(const platform::PageFocus& focus, bool password) {
        if (!platform::UrlOnSite(Browser().LocationURL(), site_)) throw Stop{kNotOnSite};
        const GuardFacts facts = Facts(focus);
        const Refusal refusal = password ? CheckPasswordTarget(facts, site_) : CheckUserNameTarget(facts, site_);
        if (refusal != Refusal::None) throw Stop{RefusalMessage(refusal, password)};
    }

    // The fixed route of a click and Tabs, for pages where no field is found: the user name only where the focus
    // allows, the password set where the Tab after it put the focus.
    void Fixed(const account::Credentials& values, std::int16_t nameCount) {
        page_.SetKeysBase(page_.Focus());
        page_.Click(kPageClickX, kPageClickY);
        page_.Send("{Tab}");
        page_.Send("{Tab}");
        page_.Yield();
        CheckChannel(false);
        focus_ = page_.AwaitKeys(kSettleMs);
        const platform::PageElement nameField = focus_.element;
        SetUserName(values.UserName, nameCount);
        page_.Send("{Tab}");
        page_.Yield();
        CheckChannel(true);
        focus_ = page_.AwaitKeys(kSettleMs);
        const platform::PageElement passwordField = focus_.element;
        SetPassword(values.UserPassword);
        LeavePasswordField();
        ReadBack(Field{{}, nameField}, Field{{}, passwordField}, values);
    }

    // What the fields hold now: the user name as typed, the password only by its length.
    void ReadBack(Field user, Field password, const account::Credentials& values) {
        const int wantLength = static_cast<int>(platform::ToUtf16(values.UserPassword).size());
        bool nameOk = false, passwordOk = false;
        page_.Until(
            [&] {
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
                return nameOk && passwordOk;
            },
            kReadBackMs, kPollMs);
        if (!nameOk) throw Stop{"用户名输入框中的内容与保存的用户名不同，请检查后再登录。"};
        if (!passwordOk) throw Stop{"密码输入框中的字数与保存的密码不同，请检查后再登录。"};
    }

    PageDriver& page_;
    const platform::SiteOrigins& site_;
    platform::PageFocus focus_;                                       // the field the last check found focused
    std::optional<std::chrono::steady_clock::time_point> loadLimit_;  // set by the first wait for the page's load
};

// Why the page the browser shows is not the site's, if it is not: a site host over plain http is named as such.
const char* OffSite(const std::string& url, const platform::SiteOrigins& site) {
    if (platform::UrlOnSite(url, site)) return nullptr;
    if (url.rfind("http:", 0) == 0 && platform::UrlOnHosts(url, site.hosts)) return kNotEncrypted;
    return kNotOnSite;
}

}  // namespace

FillResult LoginFill(platform::HWND pageWindow, platform::WebBrowser& pageBrowser, const account::Credentials& values,
                     const platform::SiteOrigins& site, const FillStop* stop) {
    return RunFill(pageWindow, pageBrowser, stop, [&](PageDriver& page) -> FillResult {
        const std::int16_t nameCount = Count(values.UserName);
        Count(values.UserPassword);  // an overlong password stops the fill as its erase count once did
        if (platform::TrimSpaces(values.UserName).empty() || platform::TrimSpaces(values.UserPassword).empty())
            return {FillResult::Outcome::NeedsAccount, {}};
        // The account goes to the ticketing site's own origins only.
        if (const char* why = OffSite(pageBrowser.LocationURL(), site)) return {FillResult::Outcome::Done, why};
        LoginRun(page, site).Run(values, nameCount);
        return {};
    });
}

}  // namespace automation
