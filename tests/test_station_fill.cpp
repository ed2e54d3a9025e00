// The station fill on a page shaped as the site's query page, through the real program and browser into the
// fixture's boxes, and its messages; the texts it tries and its reading of the list are test_station_choice's.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/account_values.h"
#include "account/local_today.h"
#include "app/form10.h"
#include "automation/date_fill.h"
#include "automation/site_table.h"
#include "automation/station_fill.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/page_query.h"
#include "platform/testing/message_boxes.h"
#include "platform/testing/ticks.h"
#include "platform/testing/trace.h"
#include "platform/testing/widgets.h"
#include "platform/window.h"
#include "tests/support/browser_probe.h"
#include "tests/support/main_window.h"
#include "tests/support/press.h"
#include "tests/support/program_site.h"
#include "tests/support/trace_checks.h"

namespace {

using app::Form10;

TEST(StationTexts, TheMessageNamesEveryStationNotFound) {
    EXPECT_EQ(automation::NotFoundMessage({}), "");
    const std::string one = automation::NotFoundMessage({"火星"});
    EXPECT_NE(one.find("“火星”"), std::string::npos) << one;
    const std::string two = automation::NotFoundMessage({"火星", "月球"});
    EXPECT_NE(two.find("“火星”、“月球”"), std::string::npos) << two;
}

TEST(DateMessages, SayWhatOfTheRouteWasLeftUndone) {
    using Kind = account::TravelDate::Kind;
    const account::Route dateAndPress{"a", "b", {Kind::DaysAhead, 1, {}}, true};
    const account::Route dateOnly{"a", "b", {Kind::DaysAhead, 1, {}}, false};
    const account::Route pressOnly{"a", "b", {}, true};
    EXPECT_EQ(automation::DateLeftUndone(dateAndPress), "日期没有填写，也没有查询。");
    EXPECT_EQ(automation::DateLeftUndone(dateOnly), "日期没有填写。");
    EXPECT_EQ(automation::DateLeftUndone(pressOnly), "没有查询。");
    EXPECT_EQ(automation::DateLeftUndone({"a", "b"}), "");
    const account::CalendarDate today{2027, 12, 25};
    EXPECT_EQ(automation::DateRefusal({2027, 12, 24}, today, dateAndPress),
              "出发日期2027-12-24已经过去，日期没有填写，也没有查询。");
    EXPECT_EQ(automation::DateRefusal({2028, 1, 9}, today, dateOnly),
              "出发日期2028-01-09超出了网站的预售期（今天起15天），日期没有填写。");
    EXPECT_EQ(automation::DateRefusal({2028, 1, 8}, today, dateAndPress), "");
    EXPECT_EQ(automation::DateRefusal(today, today, dateAndPress), "");
}

// --- Through the real program and browser into the fixture's query page.

class StationFill : public ::testing::Test {
protected:
    void SetUp() override {
        programsite::Site("/blank.html");
        account::Values() = {};
        account::Values().queryMode = {1};
        window_.emplace([this](const platform::MessageBoxCall& call) { boxes.push_back(call.prompt); });
        main = &window_->Main();
        main->SetWindowState(platform::WindowState::Maximized);  // the page about 1911 wide, as on the user's screen
        ASSERT_NE(main->PageWindow, 0u);
    }
    void TearDown() override {
        window_.reset();
        account::Values() = {};
    }

    void OpenQueryPage(const std::string& query = {}) {
        const std::string url = programsite::Site().Http("/otn/leftTicket/init.html" + query);
        main->WebBrowser1.Navigate(url);
        ASSERT_TRUE(probe::WaitForLoad(main->WebBrowser1, url));
        ASSERT_GT(std::stoi(Eval("String(innerWidth)")), 1880);
    }
    std::string Eval(const std::string& js) { return probe::Eval(main->WebBrowser1, js); }
    std::string Value(const std::string& id) { return Eval("document.getElementById('" + id + "').value"); }
    // The telegraph code of a station in the page's own data.
    std::string CodeOf(const std::string& name) {
        return Eval("(station_names.split('@').find(function (r) { return r.split('|')[1] === '" + name +
                    "'; }) || '').split('|')[2] || ''");
    }
    // Presses the button as the user does, with the focus on it, and returns what the page got, as
    // "departure name/code → arrival name/code".
    std::string Press(const std::string& from, const std::string& to) {
        account::Values().route.FromStation = from;
        account::Values().route.ToStation = to;
        main->Command32.SetFocus();
        platform::seams::StartTrace();
        main->Command32_Click();
        trace = platform::seams::StopTrace();
        return Boxes();
    }
    // The day n days after today, as the page's own script counts it (local time).
    std::string PageDay(int n) { return Eval("daysFromToday(" + std::to_string(n) + ")"); }
    // The clicks on 查询 the page recorded, as "from|to|date|queried".
    std::vector<std::string> QueryClicks() {
        const std::string all = Eval(
            "queryClicks.map(function (q) { return q.from + '|' + q.to + '|' + q.date + '|' + "
            "q.queried; }).join(',')");
        std::vector<std::string> clicks;
        for (std::size_t at = 0; !all.empty() && at <= all.size();) {
            const std::size_t end = std::min(all.find(',', at), all.size());
            clicks.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return clicks;
    }
    std::string Boxes() {
        return Value("fromStationText") + "/" + Value("fromStation") + " → " + Value("toStationText") + "/" +
               Value("toStation");
    }
    // Keys the fill sent, in order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(keys), [](const std::string& line) {
            return line.rfind("keys ", 0) == 0 || line.rfind("text ", 0) == 0;
        });
        return keys;
    }

    std::optional<probe::MainWindowUnderTest> window_;
    Form10* main = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> trace;
};

TEST_F(StationFill, ConfirmsExactlyTheSavedStationsLineInBothBoxes) {
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> typed;  // the texts typed, in order: each stops at the first that finds
        const char* why;
    } cases[] = {
        // "BJ" lists 北京北 first: two Downs reach 北京. "SHQ" matches nothing; "SHHQ" does.
        {"北京",
         "上海虹桥",
         {"BJ", "SHQ", "SHHQ"},
         "the code's list does not begin with the name; the code finds nothing"},
        // 松原 is the eighth line of "SY": the second page. Only the name itself finds 株洲西。.
        {"松原",
         "株洲西。",
         {"SY", "ZZ。", "株洲西。"},
         "a later page; a name with a character outside the initial table"},
        // WLQ finds nothing and WLTQQ does; no letters find 龙家营（秦皇岛）.
        {"乌拉特前旗",
         "龙家营（秦皇岛）",
         {"WLQ", "WLTQQ", "LJ）", "龙家营（秦皇岛）"},
         "only every initial; only the name"},
        // Both codes are BJ: the arrival's list is read only once the page handled its own keys.
        {"北京", "宝鸡", {"BJ", "BJ"}, "the same code in both boxes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        OpenQueryPage();
        const std::string want = std::string(c.from) + "/" + CodeOf(c.from) + " → " + c.to + "/" + CodeOf(c.to);
        ASSERT_EQ(want.find("/ "), std::string::npos) << "station missing from the fixture's data: " << want;
        EXPECT_EQ(Press(c.from, c.to), want);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        // The focus stays in the arrival box, and Enter was pressed once per box only.
        EXPECT_EQ(Eval("document.activeElement.id"), "toStationText");
        const std::vector<std::string> keys = Keys();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "keys {Enter}"), 2) << ::testing::PrintToString(keys);
        std::vector<std::string> typed;
        for (const std::string& key : keys)
            if (key.rfind("text ", 0) == 0) typed.push_back(key.substr(5));
        EXPECT_EQ(typed, c.typed);
    }
}

TEST_F(StationFill, WalksTheListPageByPageToTheSavedName) {
    OpenQueryPage();
    EXPECT_EQ(Press("松原", "北京"), "松原/" + CodeOf("松原") + " → 北京/BJP");
    const std::vector<std::string> keys = Keys();
    // "SY": five Downs to the first page's last line, one onto the second page, one more to 松原.
    // End after the text makes the list follow it, whatever the text came as.
    const std::vector<std::string> walk = {"text SY",     "keys {END}",    "keys {DOWN 5}",
                                           "keys {DOWN}", "keys {DOWN 1}", "keys {Enter}"};
    EXPECT_NE(std::search(keys.begin(), keys.end(), walk.begin(), walk.end()), keys.end())
        << ::testing::PrintToString(keys);
}

// On the list as the site marks it up, and on the same list renamed, where the fill goes by the widget's behaviour
// alone: exactly the saved stations, never a neighbour that shares their code.
TEST_F(StationFill, ConfirmsTheSavedStationOnTheSitesMarkupAndOnARenamedList) {
    const struct {
        const char* from;
        const char* to;
    } routes[] = {
        {"北京", "三亚"},      // after 北京北 and 北京东; after 沈阳, 沈阳北 and 沈阳东
        {"松原", "北京北"},    // on the list's second page; the first line, reached on the renamed list by its wrap
        {"宝鸡", "上海虹桥"},  // further down the same code's list; the code finds nothing, every initial does
        {"乌拉特前旗", "株洲西。"},  // every initial; the name alone, a list of itself (renamed: its name less 。 then)
    };
    for (const char* query : {"", "?renamed"}) {
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(query) + " " + r.from + " → " + r.to);
            OpenQueryPage(query);
            EXPECT_EQ(Press(r.from, r.to),
                      std::string(r.from) + "/" + CodeOf(r.from) + " → " + r.to + "/" + CodeOf(r.to));
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            const std::vector<std::string> keys = Keys();
            EXPECT_EQ(std::count(keys.begin(), keys.end(), "keys {Enter}"), 2) << ::testing::PrintToString(keys);
            // The renamed list is walked one Down at a time, the box read after each; the site's markup is read and
            // stepped over at once.
            if (!std::string(query).empty()) {
                EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                                        [](const std::string& k) { return k.rfind("keys {DOWN ", 0) == 0; }),
                          0)
                    << ::testing::PrintToString(keys);
                EXPECT_NE(std::count(keys.begin(), keys.end(), "keys {DOWN}"), 0) << ::testing::PrintToString(keys);
            }
        }
    }
}

TEST_F(StationFill, OnARenamedListAStationItLacksIsNamedAndAForgottenCodeStopsTheFill) {
    OpenQueryPage("?renamed");
    EXPECT_EQ(Press("火星", "上海"), "简拼/全拼/汉字/ → 上海/SHH");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], automation::NotFoundMessage({"火星"}));
    // The walk ended where the list wrapped: far fewer Downs than the count allows.
    const std::vector<std::string> keys = Keys();
    EXPECT_LT(std::count(keys.begin(), keys.end(), "keys {DOWN}"), 40) << ::testing::PrintToString(keys);

    // A list that never wraps: each walk ends after the table's count of Downs.
    boxes.clear();
    OpenQueryPage("?renamed&endless");
    EXPECT_EQ(Press("三亚", ""), "简拼/全拼/汉字/ → 简拼/全拼/汉字/");
    const std::vector<std::string> endless = Keys();
    // "SY", then the name less its last character: two walks.
    EXPECT_EQ(std::count(endless.begin(), endless.end(), "keys {DOWN}"), 2 * automation::kSite.query.walkLimit);
    EXPECT_EQ(std::count(endless.begin(), endless.end(), "keys {Enter}"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], automation::NotFoundMessage({"三亚"}));

    // A widget that confirms the name but leaves the hidden code empty: the fill says so.
    boxes.clear();
    OpenQueryPage("?renamed&nocode");
    Press("北京", "上海");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("出发站“北京”"), std::string::npos) << boxes[0];
    EXPECT_EQ(Value("fromStation"), "");
}

// Pressed again 0 to 300 ms into the fill, by the button or by its handler: one fill, no message.
TEST_F(StationFill, APressDuringAFillStartsNothing) {
    for (int delayMs : {0, 150, 300}) {
        for (const char* how : {"button", "accelerator", "handler"}) {
            SCOPED_TRACE(std::to_string(delayMs) + " " + how);
            OpenQueryPage("?renamed");
            bool pressed = false, disabled = false;
            QTimer::singleShot(delayMs, [&] {
                pressed = true;
                disabled = !main->Command31.Enabled() && !main->Command32.Enabled();
                probe::PressAs(how, *main, main->Command32, Qt::Key_C, [&] { main->Command32_Click(); });
            });
            platform::SetForegroundWindow(main->hWnd());
            const std::string got = Press("北京", "上海虹桥");
            ASSERT_TRUE(probe::WaitUntil([&] { return pressed; }, 10000));
            probe::ProcessEventsFor(200);
            if (delayMs == 0) {
                EXPECT_TRUE(disabled);
            }
            EXPECT_EQ(got, "北京/BJP → 上海虹桥/AOH");
            EXPECT_EQ(Boxes(), "北京/BJP → 上海虹桥/AOH");
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            if (disabled) {
                const std::vector<std::string> keys = Keys();
                EXPECT_EQ(std::count(keys.begin(), keys.end(), "keys {Enter}"), 2) << ::testing::PrintToString(keys);
            }
            EXPECT_TRUE(main->Command31.Enabled() && main->Command32.Enabled());
        }
    }
}

// The entry page asked for during the fill: it ends at its next step, and no key goes into the new page.
TEST_F(StationFill, TheEntryPageButtonDuringAFillEndsIt) {
    OpenQueryPage("?renamed");
    bool pressed = false;
    platform::seams::SetTraceObserver([&](const std::string& line) {
        if (pressed || line != "keys {DOWN}") return;
        pressed = true;
        QTimer::singleShot(0, [this] { main->Command2_Click(); });
    });
    Press("北京", "上海虹桥");
    platform::seams::SetTraceObserver(nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    probe::ExpectNoneAfterNavigate(trace, {"keys ", "text "});
    EXPECT_TRUE(main->Command31.Enabled() && main->Command32.Enabled());
}

TEST_F(StationFill, AStationTheListLacksLeavesItsBoxEmptyAndIsNamed) {
    const struct {
        const char* from;
        const char* to;
        const char* want;
        std::vector<std::string> missing;
    } cases[] = {
        // The departure box, left, gets the site's placeholder; the arrival is still filled.
        {"火星", "上海", "简拼/全拼/汉字/ → 上海/SHH", {"火星"}},
        // Over an earlier fill: the departure keeps its confirmed station, the arrival box is emptied.
        {"北京", "北京X", "北京/BJP → 简拼/全拼/汉字/", {"北京X"}},
        {"火星", "月球", "简拼/全拼/汉字/ → 简拼/全拼/汉字/", {"火星", "月球"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        OpenQueryPage();
        if (c.missing.size() == 1 && c.missing[0] == "北京X") {
            ASSERT_EQ(Press("北京", "上海"), "北京/BJP → 上海/SHH");
        }
        boxes.clear();
        EXPECT_EQ(Press(c.from, c.to), c.want);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], automation::NotFoundMessage(c.missing));
        const std::vector<std::string> keys = Keys();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "keys {Enter}"), static_cast<long>(2 - c.missing.size()))
            << ::testing::PrintToString(keys);
    }
}

TEST_F(StationFill, ABoxThatTakesNoClickStopsTheFillBeforeAnyKey) {
    OpenQueryPage("?cover");
    EXPECT_EQ(Press("北京", "上海虹桥"), "简拼/全拼/汉字/ → 简拼/全拼/汉字/");
    EXPECT_EQ(Keys(), std::vector<std::string>{});
    // The click was tried twice, then the fill said what it did not find.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("post ", 0) == 0; }),
              4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("出发站"), std::string::npos) << boxes[0];
}

TEST_F(StationFill, APageThatStopsAnsweringEndsTheFillWithAMessage) {
    OpenQueryPage("?hang");
    Press("北京", "上海虹桥");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], platform::PageNotAnswering().Description());
    const std::vector<std::string> keys = Keys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "keys {Enter}"), 0) << ::testing::PrintToString(keys);
}

// The tray's "退出" while the fill waits for the list: it stops with its window, sends nothing more, says nothing.
TEST_F(StationFill, AFillWhoseWindowUnloadsWhileItWaitsStopsThere) {
    OpenQueryPage();
    account::Values().route.FromStation = "北京";
    account::Values().route.ToStation = "上海虹桥";
    bool armed = false, exitPosted = false;
    platform::seams::StartTrace();
    platform::seams::SetTraceObserver([&](const std::string& line) {
        if (line == "text BJ") armed = true;
        if ((line.rfind("yield", 0) != 0 && line.rfind("look", 0) != 0) || !armed || exitPosted) return;
        exitPosted = true;
        QTimer::singleShot(0, [] { platform::seams::Choose(Form10::MainWindow()->mnuExit); });
    });
    // Pressed through the button's window, as a user's click runs the handler: the form is held while it runs.
    platform::SendNotifyMessageA(main->Command32.hWnd(), platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, 0);
    platform::SendNotifyMessageA(main->Command32.hWnd(), platform::WM_LBUTTONUP, 0, 0);
    platform::seams::SetTraceObserver(nullptr);
    trace = platform::seams::StopTrace();
    main = nullptr;
    ASSERT_TRUE(exitPosted);
    const std::vector<std::string> keys = Keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "keys {END}") << ::testing::PrintToString(keys);
    EXPECT_EQ(keys[keys.size() - 2], "text BJ") << ::testing::PrintToString(keys);
    EXPECT_TRUE(platform::Forms().empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    probe::ProcessEventsFor(100);  // the window's memory goes now
}

// --- The travel date and 查询 after both stations, on the site's query page.

using Kind = account::TravelDate::Kind;

// The date typed as keys into the date field once both stations are confirmed, read back, the picker closed with
// Tab; then 查询 clicked when the route asks.
TEST_F(StationFill, PutsTheRoutesDateIntoTheDateFieldThenPressesQuery) {
    const account::CalendarDate today = account::LocalToday();
    const struct {
        account::TravelDate date;
        bool press;
        const char* page;  // the page's own date: ?date= stands for the last query's, kept by the site
        int wantDay;       // days after today the field ends holding
    } cases[] = {
        {{Kind::DaysAhead, 1, {}}, true, "", 1},
        {{Kind::DaysAhead, 0, {}}, true, "?date=2026-11-30", 0},  // a stale date of another length is erased whole
        {{Kind::DaysAhead, 14, {}}, false, "", 14},               // the last day on sale; no press
        {{Kind::Fixed, 0, account::AddDays(today, 3)}, true, "", 3},
        {{}, true, "", 0},  // no date: the page's stays, and 查询 is pressed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(account::TravelDateLine(c.date) + (c.press ? " press " : " ") + c.page);
        OpenQueryPage(c.page);
        const std::string pageDate = Value("train_date");
        account::Values().route.Date = c.date;
        account::Values().route.QueryAfterFill = c.press;
        EXPECT_EQ(Press("北京", "上海虹桥"), "北京/BJP → 上海虹桥/AOH");
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        const std::string want = c.date.kind == Kind::None ? pageDate : PageDay(c.wantDay);
        EXPECT_EQ(Value("train_date"), want);
        EXPECT_EQ(QueryClicks(),
                  c.press ? std::vector<std::string>{"BJP|AOH|" + want + "|true"} : std::vector<std::string>{});
        EXPECT_EQ(Eval("getComputedStyle(document.getElementById('date_picker')).display"), "none");
        // After the arrival's Enter: End, the Backspaces, the date and Tab, each once.
        const std::vector<std::string> keys = Keys();
        const auto arrival = std::find(keys.rbegin(), keys.rend(), "keys {Enter}").base();
        const std::vector<std::string> after(arrival, keys.end());
        if (c.date.kind == Kind::None) {
            EXPECT_TRUE(after.empty()) << ::testing::PrintToString(after);
        } else {
            const std::vector<std::string> typed = {
                "keys {END}", "keys {BACKSPACE " + std::to_string(pageDate.size()) + "}", "text " + want, "keys {Tab}"};
            EXPECT_EQ(after, typed);
        }
    }
}

// A day the site does not sell tickets for is not typed, and neither is a date after stations left unfilled; a
// page that does not keep the date typed is reported. In each, the stations stay filled and 查询 is not pressed.
TEST_F(StationFill, WithoutADateOnSaleThatThePageKeptQueryIsNotPressed) {
    const account::CalendarDate today = account::LocalToday();
    const account::TravelDate yesterday{Kind::Fixed, 0, account::AddDays(today, -1)};
    const account::TravelDate farAhead{Kind::Fixed, 0, account::AddDays(today, 15)};
    const account::Route route{"北京", "上海虹桥", yesterday, true};
    const struct {
        const char* what;
        const char* page;
        const char* to;
        account::TravelDate date;
        const char* boxes;
        std::string message;  // the whole message, or its start
    } cases[] = {
        {"passed", "", "上海虹桥", yesterday, "北京/BJP → 上海虹桥/AOH",
         automation::DateRefusal(yesterday.fixed, today, route)},
        {"too far", "", "上海虹桥", farAhead, "北京/BJP → 上海虹桥/AOH",
         automation::DateRefusal(farAhead.fixed, today, route)},
        {"station not found",
         "",
         "火星",
         {Kind::DaysAhead, 1, {}},
         "北京/BJP → 简拼/全拼/汉字/",
         automation::NotFoundMessage({"火星"}) + "日期没有填写，也没有查询。"},
        {"date not kept",
         "?nodate",
         "上海虹桥",
         {Kind::DaysAhead, 1, {}},
         "北京/BJP → 上海虹桥/AOH",
         "网页没有保留出发日期“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenQueryPage(c.page);
        const std::string pageDate = Value("train_date");
        account::Values().route.Date = c.date;
        account::Values().route.QueryAfterFill = true;
        boxes.clear();
        EXPECT_EQ(Press("北京", c.to), c.boxes);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].substr(0, c.message.size()), c.message);
        EXPECT_EQ(QueryClicks(), std::vector<std::string>{});
        if (std::string(c.page).empty()) {
            EXPECT_EQ(Value("train_date"), pageDate);
            const std::vector<std::string> keys = Keys();
            // No date typed: a station's texts hold no '-'.
            EXPECT_EQ(
                std::count_if(keys.begin(), keys.end(),
                              [](const std::string& k) { return k.rfind("text ", 0) == 0 && k.find('-') != k.npos; }),
                0)
                << ::testing::PrintToString(keys);
        }
    }
}

// The entry page asked for while the date is typed: the fill ends there; neither the date nor a click on 查询
// reaches the new page.
TEST_F(StationFill, TheEntryPageButtonWhileTheDateIsTypedEndsTheFill) {
    OpenQueryPage();
    account::Values().route.Date = {Kind::DaysAhead, 1, {}};
    account::Values().route.QueryAfterFill = true;
    bool pressed = false;
    platform::seams::SetTraceObserver([&](const std::string& line) {
        if (pressed || line != "keys {BACKSPACE 10}") return;  // the date's erase: a station's texts are shorter
        pressed = true;
        QTimer::singleShot(0, [this] { main->Command2_Click(); });
    });
    Press("北京", "上海虹桥");
    platform::seams::SetTraceObserver(nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    probe::ExpectNoneAfterNavigate(trace, {"keys ", "text ", "post "});
    EXPECT_TRUE(main->Command31.Enabled() && main->Command32.Enabled());
}

}  // namespace
