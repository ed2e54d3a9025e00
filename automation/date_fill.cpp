#include "automation/date_fill.h"

#include <optional>

#include "automation/site_table.h"

namespace automation {

namespace {

// How long the page may take to follow keys or a click already handled.
constexpr int kFollowMs = 1500;

class DateFiller {
public:
    explicit DateFiller(PageDriver& page, const account::Route& route) : page_(page), route_(route) {}

    void Type(const std::string& text) {
        ClickIntoDate();
        // End, then as many Backspaces as the field holds characters: the page's own date goes.
        const int length = page_.Element(site_.date).valueLength;
        page_.Send("{END}");
        if (length > 0) page_.Send("{BACKSPACE " + std::to_string(length) + "}");
        AwaitKeys();
        if (!Wait([&] { return page_.Element(site_.date).valueLength == 0; })) throw Stop{"没能清空" + Undone()};
        if (!InDate()) throw Stop{"填写时网页把光标移出了出发日期，" + Undone()};
        page_.Send(text, platform::KeyText::Literal);
        AwaitKeys();
        if (!Wait([&] { return Value() == text; })) throw NotKept(text);
        // Leaving the field closes the picker; what the page does on leaving must not change the date either.
        page_.Send("{Tab}");
        Wait([&] { return !InDate(); });
        if (Value() != text) throw NotKept(text);
    }

    void PressQuery() {
        const platform::PageElement button = page_.Element(site_.queryButton);
        if (!button.found || !button.visible) throw Stop{"网页上没有找到查询按钮，没有查询。"};
        // A click reaches only what lies inside the window with nothing over its centre.
        if (!button.hit) throw Stop{"查询按钮在窗口外或被遮住，没有查询，请自己点击查询。"};
        page_.Click(button.rect.CentreX(), button.rect.CentreY());
    }

private:
    const QueryPage& site_ = kSite.query;

    std::string Undone() const { return "出发日期，" + DateLeftUndone(route_); }
    Stop NotKept(const std::string& text) {
        return Stop{"网页没有保留出发日期“" + text + "”（日期栏里是“" + Value() + "”），" +
                    (route_.QueryAfterFill ? "没有查询，" : "") + "请检查日期。"};
    }
    std::string Value() { return page_.Element(site_.date).value; }

    void CheckKeysArrived() const {
        if (page_.KeysBroken()) throw Stop{"填写查询时键盘焦点离开了网页，" + DateLeftUndone(route_)};
    }
    bool Wait(const std::function<bool()>& look) {
        const bool held = page_.Until(look, kFollowMs);
        CheckKeysArrived();
        return held;
    }
    void AwaitKeys() {
        page_.AwaitKeys();
        CheckKeysArrived();
    }

    bool InDate() {
        const platform::PageFocus focus = page_.Focus();
        const bool in = focus.documentHasFocus && focus.inMainFrame && "#" + focus.element.id == site_.date;
        if (in && !page_.KeysBaseKnown()) page_.SetKeysBase(focus);
        return in;
    }

    // A posted click at the field's centre; once more if the focus did not come.
    void ClickIntoDate() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const platform::PageElement field = page_.Element(site_.date);
            if (!field.found || !field.visible || !field.editable || field.rect.Empty()) break;
            page_.Click(field.rect.CentreX(), field.rect.CentreY());
            if (page_.Until([&] { return InDate(); }, kFollowMs)) return;
        }
        throw Stop{"网页上没有找到可以输入的出发日期，" + DateLeftUndone(route_)};
    }

    PageDriver& page_;
    const account::Route& route_;
};

}  // namespace

std::string DateLeftUndone(const account::Route& route) {
    const bool date = route.Date.kind != account::TravelDate::Kind::None;
    if (date && route.QueryAfterFill) return "日期没有填写，也没有查询。";
    if (date) return "日期没有填写。";
    if (route.QueryAfterFill) return "没有查询。";
    return {};
}

std::string DateRefusal(const account::CalendarDate& day, const account::CalendarDate& today,
                        const account::Route& route) {
    const std::string shown = "出发日期" + account::FormatDate(day);
    switch (account::CheckSaleWindow(day, today)) {
    case account::SaleWindow::Passed: return shown + "已经过去，" + DateLeftUndone(route);
    case account::SaleWindow::TooFar:
        return shown + "超出了网站的预售期（今天起" + std::to_string(account::kSaleDays + 1) + "天），" +
               DateLeftUndone(route);
    case account::SaleWindow::OnSale: break;
    }
    return {};
}

FillResult DateAndQuery(PageDriver& page, const account::Route& route, const account::CalendarDate& today) {
    DateFiller filler(page, route);
    if (const std::optional<account::CalendarDate> day = account::DayOf(route.Date, today)) {
        const std::string refusal = DateRefusal(*day, today, route);
        if (!refusal.empty()) return {FillResult::Outcome::Done, refusal};
        filler.Type(account::FormatDate(*day));
    }
    if (route.QueryAfterFill) filler.PressQuery();
    return {};
}

}  // namespace automation
