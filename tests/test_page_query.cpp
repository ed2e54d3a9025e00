// The layer's read-only look at a page: element boxes in the page window's pixels (zoom included), what a
// click at a point reaches, the focus across frames of the same and of another origin, the keys a page has
// handled, list lines; a password's value never comes back.
#include <gtest/gtest.h>

#include <QWebEnginePage>

#include <string>

#include "platform/browser.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/page_query.h"
#include "platform/send_keys.h"
#include "platform/testing/browser.h"
#include "platform/testing/trace.h"
#include "tests/support/browser_form.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

namespace {

using namespace platform;

class PageQuery : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site = new fixture::Site; }
    static void TearDownTestSuite() {
        delete site;
        site = nullptr;
    }
    void SetUp() override {
        // Wide enough for the login page's layout at 15 twips per pixel.
        form = &Load<probe::BrowserForm>(probe::TestFormOptions("PageQueryForm", {}, 1900 * 15, 1000 * 15));
        browser = &form->browser;
        form->Show();
        probe::ProcessEventsFor(100);
    }
    void TearDown() override {
        Unload(*form);
        probe::ProcessEventsFor(50);
    }
    void Open(const std::string& path) {
        const std::string url = site->Http(path);
        browser->Navigate(url);
        ASSERT_TRUE(probe::WaitForLoad(*browser, url));
        probe::ProcessEventsFor(100);
        // The login page takes the focus to its box half a second after load: past that, a test's focus stays.
        if (path.rfind("/site/login.html", 0) == 0) {
            ASSERT_TRUE(probe::WaitUntil([&] { return Eval("String(window.boxFocused)") == "true"; }, 10000));
        }
    }
    std::string Eval(const std::string& js) { return probe::Eval(*browser, js); }

    static fixture::Site* site;
    probe::BrowserForm* form = nullptr;
    WebBrowser* browser = nullptr;
};
fixture::Site* PageQuery::site = nullptr;

TEST_F(PageQuery, ElementsComeInWindowPixelsWithTheirKindAndValue) {
    Open("/fixed_route/login.html?user=%E5%BC%A0%E4%B8%89&pass=secret");
    const PageElement user = QueryElement(*browser, "#username");
    EXPECT_TRUE(user.found && user.visible && user.editable && user.hit && !user.password);
    EXPECT_EQ(user.tag, "input");
    EXPECT_EQ(user.type, "text");
    EXPECT_EQ(user.rect, (PageRect{10, 120, 200, 30}));
    EXPECT_EQ(user.value, "张三");
    EXPECT_EQ(user.valueLength, 2);

    const PageElement password = QueryElement(*browser, "#password");
    EXPECT_TRUE(password.password && password.editable);
    EXPECT_EQ(password.value, "");  // never read back
    EXPECT_EQ(password.valueLength, 6);

    EXPECT_EQ(QueryElement(*browser, "#next").text, "Next");
    EXPECT_FALSE(QueryElement(*browser, "#nothing").found);
    EXPECT_FALSE(QueryElement(*browser, "input[").found);  // a selector the engine rejects
    ASSERT_EQ(QueryElements(*browser, "input").size(), 4u);
    EXPECT_EQ(QueryElementAt(*browser, 537, 44).id, "anchor");

    // At 150 % the same field is half as large again, and so is its place.
    seams::PageOf(*browser)->setZoomFactor(1.5);
    ASSERT_TRUE(probe::WaitUntil([&] { return Eval("String(window.devicePixelRatio)") == "1.5"; }, 10000))
        << Eval("String(window.devicePixelRatio)");
    EXPECT_EQ(QueryElement(*browser, "#username").rect, (PageRect{15, 180, 300, 45}));
    EXPECT_EQ(QueryElementAt(*browser, 15 + 150, 180 + 22).id, "username");
}

TEST_F(PageQuery, TheFocusIsFollowedIntoFramesOfTheSameOriginOnly) {
    Open("/fixed_route/framed-login.html");
    browser->SetFocus();
    Eval("document.getElementById('inner').contentDocument.getElementById('username').focus(); true");
    // The view's focus reaches the renderer by its own message, which may come after the script's.
    ASSERT_TRUE(probe::WaitUntil([&] { return QueryFocus(*browser).documentHasFocus; }, 10000));
    PageFocus focus = QueryFocus(*browser);
    EXPECT_FALSE(focus.inMainFrame);
    EXPECT_TRUE(focus.sameOrigin);
    EXPECT_EQ(focus.element.id, "username");
    EXPECT_EQ(focus.element.rect, (PageRect{10, 120, 200, 30}));  // the frame lies at the window's origin
    EXPECT_EQ(focus.frameOrigin, site->Http(""));
    EXPECT_GT(focus.sinceLoadMs, 0);
    // Keys typed into the frame are counted as handled.
    const long before = focus.keysHandled;
    SendKeys("ab{Tab}");
    ASSERT_TRUE(probe::WaitUntil([&] { return QueryFocus(*browser).keysHandled == before + 3; }, 10000));
    EXPECT_EQ(QueryFocus(*browser).element.id, "password");

    // A frame of another origin over a field: the field is not what a click at its centre reaches, and the
    // focus inside that frame shows as the frame element.
    Open("/site/login.html?frame=over");
    EXPECT_FALSE(QueryElement(*browser, "#J-userName").hit);
    EXPECT_TRUE(QueryElement(*browser, "#J-password").hit);
    Eval("document.querySelector('iframe').focus(); true");
    focus = QueryFocus(*browser);
    EXPECT_EQ(focus.element.tag, "iframe");
    EXPECT_FALSE(focus.sameOrigin);
    EXPECT_EQ(focus.frameOrigin, site->Http("", "localhost"));
    const long inside = focus.keysHandled;
    SendKeys("xy");
    probe::ProcessEventsFor(300);
    EXPECT_EQ(QueryFocus(*browser).keysHandled, inside);  // the other origin's keys are not the page's
}

TEST_F(PageQuery, ListLinesAreTheNamesInTheirLinesAndTheHighlightedLine) {
    Open("/otn/leftTicket/init.html");
    browser->SetFocus();
    Eval("document.getElementById('fromStationText').focus(); true");
    const long before = QueryFocus(*browser).keysHandled;
    SendKeys("BJ{DOWN}");
    ASSERT_TRUE(probe::WaitUntil([&] { return QueryFocus(*browser).keysHandled == before + 3; }, 10000));
    const auto list = [&] {
        return QueryList(*browser, "#search_div > #form_cities",
                         "#panel_cities > div.cityline, #panel_cities > div.citylineover", "span.ralign",
                         ".citylineover");
    };
    const PageList shown = list();
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"北京北", "北京东", "北京", "北京南", "北京西", "白涧"}));
    EXPECT_EQ(shown.highlighted, 1);
    // A line without a name element is read whole; no container, no list.
    const std::string whole =
        QueryList(*browser, "#form_cities", "#panel_cities > div", "b.none", ".citylineover").lines.front();
    EXPECT_EQ(whole.rfind("北京北", 0), 0u) << whole;
    EXPECT_NE(whole.find("beijingbei"), std::string::npos) << whole;
    EXPECT_FALSE(QueryList(*browser, "#none", "div", "span", ".citylineover").visible);
}

// The one write: the focused field is checked and set in one task; each check refuses on its own.
TEST_F(PageQuery, AValueIsSetOnlyIntoTheFocusedFieldOfItsKindAndTheOriginChecked) {
    const std::string origin = site->Http("");
    constexpr FieldKind kPassword = FieldKind::Password, kText = FieldKind::Text;
    struct Case {
        const char* why;
        FieldKind kind;
        const char* path;
        const char* field;   // the element focused
        const char* before;  // run in the page after the field took the focus, before the set
        std::string origin;
        const char* id;
        FieldSet want;
        const char* value;  // what the field holds afterwards
    };
    const Case cases[] = {
        {"the password field", kPassword, "/site/login.html", "J-password", "", origin, "J-password", FieldSet::Set,
         "pa{ss}w0rd"},
        {"the user-name field", kText, "/site/login.html", "J-userName", "", origin, "J-userName", FieldSet::Set,
         "pa{ss}w0rd"},
        {"its maxlength, as typing", kPassword, "/site/login.html?maxlength=password", "J-password", "", origin,
         "J-password", FieldSet::Set, "pa{"},
        {"made a text field after the look", kPassword, "/site/login.html", "J-password", "f.type = 'text'", origin,
         "J-password", FieldSet::WrongField, ""},
        {"a user name into a password field", kText, "/site/login.html", "J-password", "", origin, "J-password",
         FieldSet::WrongField, ""},
        {"a read-only user-name field", kText, "/site/login.html", "J-userName", "f.readOnly = true", origin,
         "J-userName", FieldSet::WrongField, ""},
        {"hidden", kPassword, "/site/login.html", "J-password", "f.style.display = 'none'", origin, "J-password",
         FieldSet::WrongField, ""},
        {"taken out of the page", kText, "/site/login.html", "J-userName", "f.remove()", origin, "J-userName",
         FieldSet::WrongField, ""},
        {"another field than the one checked", kPassword, "/site/login.html", "J-password", "", origin, "other",
         FieldSet::WrongField, ""},
        {"the focus moved into another origin's frame", kPassword, "/site/login.html?frame=over", "J-password",
         "document.querySelector('iframe').focus()", origin, "J-password", FieldSet::OtherOrigin, ""},
        {"a user name, the focus in another origin's frame", kText, "/site/login.html?frame=over", "J-userName",
         "document.querySelector('iframe').focus()", origin, "J-userName", FieldSet::OtherOrigin, ""},
        {"a page of another origin", kText, "/site/login.html", "J-userName", "", site->Http("", "localhost"),
         "J-userName", FieldSet::OtherOrigin, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Open(c.path);
        browser->SetFocus();
        Eval(std::string("var f = document.getElementById('") + c.field +
             "'); window.heard = [];"
             "f.addEventListener('input', function () { heard.push('input'); });"
             "f.addEventListener('change', function () { heard.push('change'); }); f.focus(); " +
             std::string(*c.before ? c.before : "0") + "; true");
        platform::seams::StartTrace();
        EXPECT_EQ(SetFocusedField(*browser, c.kind, c.origin, c.id, "pa{ss}w0rd"), c.want);
        for (const std::string& line : platform::seams::StopTrace())
            EXPECT_EQ(line.find("w0rd"), std::string::npos) << line;
        EXPECT_EQ(Eval("f.value"), c.value);
        EXPECT_EQ(Eval("heard.join(',')"), c.want == FieldSet::Set ? "input,change" : "");
    }
}
}  // namespace
