// What the fills know of the ticketing site's two pages: the elements they aim at and how the pages behave.
// One table, so that a change of the site is mended in one place.
#pragma once
#include <string_view>

namespace automation {

struct LoginPage {
    std::string_view userName;  // the user-name field
    std::string_view password;  // the password field
    // Where the site's ids are missing: the visible fields among these, a password field and the nearest
    // text-like field before it.
    std::string_view anyField;
    // The page gives the focus to its login box this long after its load; a fill that starts earlier can lose
    // the focus once.
    int focusMoveMs;
};

struct QueryPage {
    std::string_view fromText;  // the visible departure box
    std::string_view fromCode;  // the hidden departure code
    std::string_view toText;    // the visible arrival box
    std::string_view toCode;    // the hidden arrival code
    // The station suggestion list, in the site's own markup.
    std::string_view listBox;        // the search list, shown while it lists matches
    std::string_view listHead;       // its head line (按"BJ"检索： / 无法匹配:…)
    std::string_view listLine;       // one station line of the page shown, inside listBox
    std::string_view listName;       // the station's name inside its line (the pinyin follows it)
    std::string_view listHighlight;  // the highlighted line: it carries this instead of listLine's class
    int linesPerPage;
    // The head's words around the typed text: the text matched (按"BJ"检索：), or nothing did (无法匹配:SHQ).
    std::string_view headMatchedBefore;
    std::string_view headMatchedAfter;
    std::string_view headNoMatchBefore;
    // Where the list's markup is not found (the site has renamed it before), the fill goes by the widget's
    // behaviour: Down writes the highlighted station into the box. The walk ends where the list wraps, or after
    // this many Downs.
    int walkLimit;
    // The travel date, YYYY-MM-DD: it takes keys, and its date picker opens while it has the focus.
    std::string_view date;
    std::string_view queryButton;  // 查询: queries with the hidden codes and the date, in the same page
};

struct SiteTable {
    LoginPage login;
    QueryPage query;
};

inline constexpr SiteTable kSite = {
    .login = {.userName = "#J-userName", .password = "#J-password", .anyField = "input, textarea", .focusMoveMs = 500},
    .query = {.fromText = "#fromStationText",
              .fromCode = "#fromStation",
              .toText = "#toStationText",
              .toCode = "#toStation",
              .listBox = "#search_div > #form_cities",
              .listHead = "#top_cities",
              .listLine = "#panel_cities > div.cityline, #panel_cities > div.citylineover",
              .listName = "span.ralign",
              .listHighlight = ".citylineover",
              .linesPerPage = 6,
              .headMatchedBefore = "按\"",
              .headMatchedAfter = "\"检索：",
              .headNoMatchBefore = "无法匹配:",
              .walkLimit = 150,
              .date = "#train_date",
              .queryButton = "a#query_ticket"},
};

}  // namespace automation
