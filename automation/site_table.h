// What the fills know of the ticketing site's two pages: the elements they aim at and how the pages behave.
// One table, so that a change of the site is mended in one place.
#pragma once
#include <string_view>

namespace automation {

struct LoginPage {
    std::string_view userName;  // the user-name field
    std::string_view password;  // the password field
    // Where the site's ids are missing: a visible field of this kind, and the nearest visible text-like field
    // before it for the user name.
    std::string_view anyPasswordField;
    std::string_view anyField;
    // The page gives the focus to its login box this long after its load; a fill that starts earlier can lose
    // the focus once.
    int focusMoveMs;
};

struct QueryPage {
    std::string_view fromText;   // the visible departure box
    std::string_view fromCode;   // the hidden departure code
    std::string_view toText;     // the visible arrival box
    std::string_view toCode;     // the hidden arrival code
    // The station suggestion list.
    std::string_view listBox;        // its container, shown while it lists matches
    std::string_view listHead;       // its head line (按"BJ"检索： / 无法匹配:…)
    std::string_view listItem;       // one station line, inside listBox
    std::string_view listHighlight;  // the highlighted line (matched against listItem's elements)
    int linesPerPage;
    // The head's words around the typed text: the text matched (按"BJ"检索：), or nothing did (无法匹配:SHQ).
    std::string_view headMatchedBefore;
    std::string_view headMatchedAfter;
    std::string_view headNoMatchBefore;
};

struct SiteTable {
    LoginPage login;
    QueryPage query;
};

inline constexpr SiteTable kSite = {
    .login = {.userName = "#J-userName",
              .password = "#J-password",
              .anyPasswordField = "input[type=password]",
              .anyField = "input, textarea",
              .focusMoveMs = 500},
    .query = {.fromText = "#fromStationText",
              .fromCode = "#fromStation",
              .toText = "#toStationText",
              .toCode = "#toStation",
              .listBox = "#suggest",
              .listHead = "#suggest .suggest-head",
              .listItem = ".suggest-name",
              .listHighlight = ".active .suggest-name",
              .linesPerPage = 6,
              .headMatchedBefore = "按\"",
              .headMatchedAfter = "\"检索：",
              .headNoMatchBefore = "无法匹配:"},
};

}  // namespace automation
