#include "automation/login_checks.h"

#include "platform/hosts.h"

namespace automation {

namespace {

bool TextField(const platform::PageElement& e) { return e.found && e.editable && !e.password; }

// The page's own frames on the site: the main document, or a frame of its origin, and both of the site's origins.
bool OwnFrameOnSite(const GuardFacts& facts, const platform::SiteOrigins& site) {
    if (!facts.focus.inMainFrame && !facts.focus.sameOrigin) return false;
    if (!platform::UrlOnSite(facts.pageUrl, site) || !platform::UrlOnSite(facts.focus.documentUrl, site)) return false;
    return platform::UrlOnSite(facts.focus.frameOrigin + "/", site);
}

}  // namespace

LoginTargets GenericLoginTargets(const std::vector<platform::PageElement>& fields) {
    LoginTargets targets;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const platform::PageElement& field = fields[i];
        if (!field.visible) continue;
        if (field.password && field.editable) {
            targets.password = i;
            return targets;
        }
        // A later text field replaces an earlier one: visible text, text, password at 0, 1, 2 give
        // userName 1 and password 2. With no text field before the password, userName stays empty.
        if (TextField(field)) targets.userName = i;
    }
    targets.userName.reset();  // no password field: no login form either
    return targets;
}

bool SameElement(const platform::PageElement& a, const platform::PageElement& b) {
    // The field's value is left out, so typing does not change its identity, while a moved field
    // no longer matches. Two elements that were not found never match.
    return a.found && b.found && a.tag == b.tag && a.type == b.type && a.id == b.id && a.rect == b.rect;
}

Refusal CheckUserNameTarget(const GuardFacts& facts, const platform::SiteOrigins& site) {
    if (!facts.browserHasFocus) return Refusal::FocusElsewhere;
    if (facts.focus.element.tag == "iframe" || facts.focus.element.tag == "frame" || !OwnFrameOnSite(facts, site))
        return Refusal::OtherOrigin;
    if (!facts.focus.documentHasFocus || !TextField(facts.focus.element)) return Refusal::NotTextField;
    return Refusal::None;
}

Refusal CheckPasswordTarget(const GuardFacts& facts, const platform::SiteOrigins& site) {
    if (!facts.browserHasFocus) return Refusal::FocusElsewhere;
    if (facts.focus.element.tag == "iframe" || facts.focus.element.tag == "frame" || !OwnFrameOnSite(facts, site))
        return Refusal::OtherOrigin;
    const platform::PageElement& e = facts.focus.element;
    if (!facts.focus.documentHasFocus || !e.found || e.tag != "input" || e.type != "password")
        return Refusal::NotPasswordField;
    if (facts.certificateAccepted) return Refusal::CertificateAccepted;
    return Refusal::None;
}

std::string RefusalMessage(Refusal refusal, bool password) {
    // Refused at the user name, the fill has filled nothing.
    const std::string what = password ? "密码" : "用户名和密码";
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::NotTextField: return "输入焦点不在用户名输入框中，没有填写用户名和密码。";
    case Refusal::NotPasswordField: return "输入焦点不在密码输入框中，没有填写密码。";
    case Refusal::OtherOrigin: return "输入焦点在其他网站的内容中，为保护您的帐号，没有填写" + what + "。";
    case Refusal::CertificateAccepted:
        return "此网页的安全证书不受信任，曾在安全警报中被确认，为保护您的密码，没有填写密码。";
    case Refusal::FocusElsewhere: return "另一个窗口取得了输入焦点，填写已停止，没有填写" + what + "。";
    }
    return {};
}

}  // namespace automation
