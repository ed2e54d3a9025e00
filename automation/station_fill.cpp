#include "automation/station_fill.h"

#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>

#include "automation/site_table.h"
#include "automation/station_choice.h"

namespace automation {

namespace {

// How long the page may take to follow keys already handled; the list itself answers within milliseconds.
constexpr int kFollowMs = 1500;
// How long a Down past a page's last line may take to show the next page before the list counts as ended.
constexpr int kNextPageMs = 400;

struct Box {
    std::string_view text;  // the visible box's selector, "#id"
    std::string_view code;  // the hidden box of its telegraph code
    const char* label;      // how the messages name it
};

class Filler {
public:
    explicit Filler(PageDriver& page) : page_(page) {}

    // True when the box ends holding name, confirmed; false when no text found it (the box is left empty).
    bool Fill(const Box& box, const std::string& name) {
        ClickInto(box);
        const std::string valueBefore = page_.Element(box.text).value;
        const std::string codeBefore = page_.Element(box.code).value;
        for (const std::string& text : StationTexts(name)) {
            // The page's own script may have moved the focus: the keys would land elsewhere.
            if (!Focused(box))
                throw Stop{std::string("填写时网页把光标移出了") + box.label + "，没有填完，请检查车站。"};
            Erase(box);
            if (!Choose(box, text, name)) continue;
            Confirmed(box, name, valueBefore, codeBefore);
            return true;
        }
        // Emptied and left: the site's own rule for leaving a box then empties its code too.
        Erase(box);
        page_.Send("{Tab}");
        Wait([&] { return !Focused(box); });
        return false;
    }

    // The box shows name after the fill went on elsewhere.
    bool Holds(const Box& box, const std::string& name) { return page_.Element(box.text).value == name; }

private:
    const QueryPage& site_ = kSite.query;

    void CheckKeysArrived() const {
        if (page_.KeysBroken()) throw Stop{"填写查询时键盘焦点离开了网页，没有填完，请检查车站。"};
    }
    bool Wait(const std::function<bool()>& look, int ms = kFollowMs) {
        const bool held = page_.Until(look, ms);
        CheckKeysArrived();
        return held;
    }
    // Every key sent so far handled by the page, its own handlers included.
    void AwaitKeys() {
        page_.AwaitKeys();
        CheckKeysArrived();
    }

    bool Focused(const Box& box) {
        const platform::PageFocus focus = page_.Focus();
        const bool in = focus.documentHasFocus && focus.inMainFrame && "#" + focus.element.id == box.text;
        if (in && !page_.KeysBaseKnown()) page_.SetKeysBase(focus);  // no key sent yet
        return in;
    }

    // A posted click at the box's centre; once more if the focus did not come.
    void ClickInto(const Box& box) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const platform::PageElement element = page_.Element(box.text);
            if (!element.found || !element.visible || element.rect.Empty()) break;
            page_.Click(element.rect.CentreX(), element.rect.CentreY());
            if (page_.Until([&] { return Focused(box); }, kFollowMs)) return;
        }
        throw Stop{std::string("网页上没有找到可以输入的") + box.label + "，没有填写。"};
    }

    // Empties the box with keys: the caret to the end, then as many Backspaces as it holds characters.
    void Erase(const Box& box) {
        const int length = page_.Element(box.text).valueLength;
        if (length == 0) return;
        page_.Erase(length);
        if (!Wait([&] { return page_.Element(box.text).valueLength == 0; }))
            throw Stop{std::string("没能清空") + box.label + "，没有填写。"};
    }

    platform::PageList List() { return page_.List(site_.listBox, site_.listLine, site_.listName, site_.listHighlight); }

    // Types text into the emptied box and, once the list followed it, moves the highlight onto the line that is
    // exactly name and presses Enter there; false when the list holds no such line.
    bool Choose(const Box& box, const std::string& text, const std::string& name) {
        // The list filters on a key's release; text that came without one (an input method's commit) is followed
        // only after another key, which End is.
        page_.Send(text, platform::KeyText::Literal);
        page_.Send("{END}");
        AwaitKeys();
        const platform::PageElement head = page_.Element(site_.listHead);
        if (!head.found || !page_.Element(site_.listBox).found) return WalkFrom(box, text, name);
        ListHead read = ReadListHead(head.text, text);
        if (read == ListHead::Stale) {
            Wait([&] { return (read = ReadListHead(page_.Element(site_.listHead).text, text)) != ListHead::Stale; });
        }
        if (read == ListHead::NoMatch) return false;
        if (read == ListHead::Stale) return WalkFrom(box, text, name);  // the head says nothing of this text
        return ChooseFromList(name);
    }

    // A walk counts only a Down that changed the box: where the typed text is the name itself, a list that holds
    // the name alone would leave it unchanged. The name less its last character lists the name too, and differs.
    bool WalkFrom(const Box& box, const std::string& typed, const std::string& name) {
        if (typed == name) {
            const std::string shorter = name.substr(0, LastCharacterAt(name));
            if (shorter.empty()) return false;
            Erase(box);
            page_.Send(shorter, platform::KeyText::Literal);
            page_.Send("{END}");
            AwaitKeys();
        }
        return Walk(box, name);
    }

    // Where the last UTF-8 character of a non-empty text begins.
    static std::size_t LastCharacterAt(const std::string& text) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        return start;
    }

    // Moves the highlight onto the line that is exactly name, page by page, as the list's markup shows them.
    bool ChooseFromList(const std::string& name) {
        platform::PageList list = List();
        // A list of the whole station data is a few hundred pages at most.
        for (int pages = 0; pages < 1000 && list.visible; ++pages) {
            if (const std::optional<int> steps = StepsToName(list.lines, list.highlighted, name)) {
                const int target = list.highlighted + *steps;
                if (*steps != 0) page_.Send((*steps > 0 ? "{DOWN " : "{UP ") + std::to_string(std::abs(*steps)) + "}");
                if (!Wait([&] {
                        list = List();
                        return list.highlighted == target && list.lines.size() > std::size_t(target) &&
                               list.lines[target] == name;
                    }))
                    return false;
                page_.Send("{Enter}");
                return true;
            }
            const int last = static_cast<int>(list.lines.size()) - 1;
            if (last + 1 < site_.linesPerPage || list.highlighted < 0) return false;  // the last page
            if (list.highlighted < last) {
                page_.Send("{DOWN " + std::to_string(last - list.highlighted) + "}");
                if (!Wait([&] { return List().highlighted == last; })) return false;
            }
            const std::vector<std::string> before = list.lines;
            page_.Send("{DOWN}");
            if (!Wait(
                    [&] {
                        list = List();
                        return list.lines != before;
                    },
                    kNextPageMs))
                return false;
        }
        return false;
    }

    // The widget's behaviour alone: Down writes the highlighted station into the box. Walks down, reading the box
    // after each step, and presses Enter only where a Down wrote exactly name. Ends where the list wraps (a name
    // comes again), where Down no longer changes the box, or after the table's count.
    bool Walk(const Box& box, const std::string& name) {
        std::set<std::string> seen;
        std::string before = page_.Element(box.text).value;
        for (int step = 0; step < site_.walkLimit; ++step) {
            page_.Send("{DOWN}");
            AwaitKeys();
            const std::string now = page_.Element(box.text).value;
            if (now == before || !seen.insert(now).second) return false;
            if (now == name) {
                page_.Send("{Enter}");
                return true;
            }
            before = now;
        }
        return false;
    }

    // After Enter: the box holds exactly name and the hidden code box a code, not the one of another station
    // that it held before.
    void Confirmed(const Box& box, const std::string& name, const std::string& valueBefore,
                   const std::string& codeBefore) {
        const bool confirmed = Wait([&] {
            const std::string code = page_.Element(box.code).value;
            return page_.Element(box.text).value == name && !code.empty() &&
                   (code != codeBefore || valueBefore == name);
        });
        if (!confirmed) throw Stop{std::string("网页没有确认") + box.label + "“" + name + "”，请检查车站。"};
    }

    PageDriver& page_;
};

}  // namespace

std::string NotFoundMessage(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "、") + ("“" + name + "”");
    return "网页的车站列表里没有找到" + joined + "，这一栏没有填写。";
}

std::optional<StationsFilled> AimedStationFill(PageDriver& page, const std::string& from, const std::string& to) {
    const QueryPage& site = kSite.query;
    const platform::PageElement departure = page.Element(site.fromText);
    if (!departure.found || !departure.visible) return std::nullopt;  // not the site's query page
    Filler filler(page);
    const Box boxes[] = {{site.fromText, site.fromCode, "出发站"}, {site.toText, site.toCode, "到达站"}};
    const std::string* names[] = {&from, &to};
    bool confirmed[] = {false, false};
    std::vector<std::string> notFound;
    for (int i = 0; i < 2; ++i) {
        if (names[i]->empty()) continue;
        confirmed[i] = filler.Fill(boxes[i], *names[i]);
        if (!confirmed[i]) notFound.push_back(*names[i]);
    }
    // The departure box kept its station while the fill went on to the arrival box.
    if (confirmed[0] && !filler.Holds(boxes[0], from)) throw Stop{"出发站没有保持“" + from + "”，请检查车站。"};
    return StationsFilled{{FillResult::Outcome::Done, NotFoundMessage(notFound)}, confirmed[0] && confirmed[1]};
}

}  // namespace automation
