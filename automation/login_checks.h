// The login fill's decisions, as pure functions over what the page look reported: which fields to aim at when
// the site's ids are missing, and whether the focus may take the user name or the password.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts.h"
#include "platform/page_query.h"

namespace automation {

// Indices into the page's fields (in document order): the first visible password field and the nearest visible
// text field before it. Either is empty when there is none.
struct LoginTargets {
    std::optional<std::size_t> userName;
    std::optional<std::size_t> password;
};
LoginTargets GenericLoginTargets(const std::vector<platform::PageElement>& fields);

// Whether two looks saw the same element: the same kind, id and place.
bool SameElement(const platform::PageElement& a, const platform::PageElement& b);

enum class Refusal {
    None,
    NotTextField,         // the focus is not in an editable text field (or is in a password field)
    NotPasswordField,     // the focus is not in a password field
    OtherOrigin,          // the focused field lies in a frame of another origin, or off the site's origins
    CertificateAccepted,  // the page's certificate was accepted through a prompt
    FocusElsewhere,       // another window or widget of the program holds the keyboard focus
};

// What the guard knows when it decides; pageUrl is the address the browser control shows.
struct GuardFacts {
    platform::PageFocus focus;
    std::string pageUrl;
    bool browserHasFocus = false;
    bool certificateAccepted = false;
};
// Checked just before the user name is set: an editable text field that is no password field, in the page's
// own frames of the site's origins, with the program's focus in that page browser.
Refusal CheckUserNameTarget(const GuardFacts& facts, const platform::SiteOrigins& site);
// Checked just before the password is set: an input of type password, in the page's own frames of the site's
// origins (https, or the entry page's own origin), a certificate nobody waved through, the program's focus in that
// page browser.
Refusal CheckPasswordTarget(const GuardFacts& facts, const platform::SiteOrigins& site);

// The message of a refusal, for the user name or for the password.
std::string RefusalMessage(Refusal refusal, bool password);

}  // namespace automation
