#include "automation/station_fill.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "automation/site_table.h"
#include "automation/station_choice.h"
#include "platform/error.h"
#include "platform/events.h"
#include "platform/form.h"
#include "platform/send_keys.h"
#include "platform/page_query.h"
#include "platform/window.h"

namespace automation {

namespace {

using Clock = std::chrono::steady_clock;

// How long the page may take to follow keys already sent; the list itself answers within milliseconds.
constexpr int kFollowMs = 1500;
// How long a Down past a page's last line may take to show the next page before the list counts as ended.
constexpr int kNextPageMs = 400;

// Ends the fill with a message for the user.
struct Stop {
    std::string message;
};
// Ends the fill without a word: the page browser's window was unloaded while the fill yielded.
struct Unloaded {};

struct Box {
    std::string_view text;  // the visible box's selector, "#id"
    const char* label;      // how the messages name it
};


class Filler {
public:
    Filler(platform::HWND pageWindow, const platform::WebBrowser& browser)
        : window_(pageWindow), browser_(browser), keys_(pageWindow) {}

    // True when the box ends holding name, confirmed; false when no text found it (the box is left empty).
    bool Fill(const Box& box, const std::string& name) {
        ClickInto(box);
        for (const std::string& text : StationTexts(name)) {
            // The page's own script may have moved the focus: the keys would land elsewhere.
            if (!Focused(box)) throw Stop{std::string("填写时网页把光标移出了") + box.label + "，没有填完，请检查车站。"};
            Erase(box);
            if (!Type(text)) continue;
            if (ChooseAndConfirm(box, name)) return true;
        }
        // Emptied and left: the site's own rule for leaving a box then empties its code too.
        Erase(box);
        Send("{Tab}");
        Wait([&] { return !Focused(box); });
        return false;
    }

    // The box shows name after the fill went on elsewhere.
    bool Holds(const Box& box, const std::string& name) const {
        return platform::QueryElement(browser_, box.text).value == name;
    }

private:
    const QueryPage& page_ = kSite.query;

    void Send(std::string_view keys, platform::KeyText how = platform::KeyText::Notation) {
        keys_.Send(keys, how);
    }
    void CheckKeysArrived() const {
        if (keys_.Broken()) throw Stop{"填写查询时键盘焦点离开了网页，没有填完，请检查车站。"};
    }
    // Repeats look, yielding in between, until it holds or ms pass. A yield may unload the window: the keys
    // would then go to whatever has the focus, so the fill ends there.
    bool Until(const std::function<bool()>& look, int ms) const {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            platform::DoEvents();
            if (!browser_.Parent().IsLoaded()) throw Unloaded{};
            if (look()) return true;
            if (Clock::now() >= end) return false;
        }
    }
    bool Wait(const std::function<bool()>& look, int ms = kFollowMs) const {
        const bool held = Until(look, ms);
        CheckKeysArrived();
        return held;
    }

    bool Focused(const Box& box) const {
        const platform::PageFocus focus = platform::QueryFocus(browser_);
        return focus.documentHasFocus && focus.inMainFrame && "#" + focus.element.id == box.text;
    }

    // A posted click at the box's centre; once more if the focus did not come.
    void ClickInto(const Box& box) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const platform::PageElement element = platform::QueryElement(browser_, box.text);
            if (!element.found || !element.visible || element.rect.Empty()) break;
            const platform::LPARAM at = platform::MAKELPARAM(element.rect.CentreX(), element.rect.CentreY());
            platform::PostMessageA(window_, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
            platform::PostMessageA(window_, platform::WM_LBUTTONUP, 0, at);
            if (Until([&] { return Focused(box); }, kFollowMs)) return;
        }
        throw Stop{std::string("网页上没有找到可以输入的") + box.label + "，没有填写。"};
    }

    // Empties the box with keys: the caret to the end, then as many Backspaces as it holds characters.
    void Erase(const Box& box) {
        const int length = platform::QueryElement(browser_, box.text).valueLength;
        if (length == 0) return;
        const std::string count = std::to_string(length);
        Send("{RIGHT " + count + "}{BACKSPACE " + count + "}");
        if (!Wait([&] { return platform::QueryElement(browser_, box.text).valueLength == 0; }))
            throw Stop{std::string("没能清空") + box.label + "，没有填写。"};
    }

    std::string Head() const { return platform::QueryElement(browser_, page_.listHead).text; }
    platform::PageList List() const {
        return platform::QueryList(browser_, page_.listBox, page_.listItem, page_.listHighlight);
    }

    // Types text into the emptied box; true when the list then shows the stations it matches.
    bool Type(const std::string& text) {
        if (ReadListHead(Head(), text) == ListHead::Stale) {
            Send(text, platform::KeyText::Literal);
        } else {
            // The head already speaks of this text, from the other box: the list is to be read only once this
            // typing has filtered it, so it goes through a different text first.
            const std::string longer = text + LastCharacter(text);
            Send(longer, platform::KeyText::Literal);
            Follow(longer);
            Send("{BACKSPACE}");
        }
        return Follow(text) == ListHead::Found;
    }

    // Waits for the list to follow the box. It filters on a key's release; text that came without one is
    // followed only after another key.
    ListHead Follow(const std::string& typed) {
        const auto settled = [&] { return ReadListHead(Head(), typed) != ListHead::Stale; };
        if (!Wait(settled, kNextPageMs)) {
            Send("{END}");
            if (!Wait(settled)) return ListHead::Stale;
        }
        return ReadListHead(Head(), typed);
    }

    static std::string LastCharacter(const std::string& text) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        return text.substr(start);
    }

    // Moves the highlight onto the line that is exactly name, page by page, and confirms it with Enter.
    bool ChooseAndConfirm(const Box& box, const std::string& name) {
        platform::PageList list = List();
        // A list of the whole station data is a few hundred pages at most.
        for (int pages = 0; pages < 1000 && list.visible; ++pages) {
            if (const std::optional<int> steps = StepsToName(list.lines, list.highlighted, name)) {
                const int target = list.highlighted + *steps;
                if (*steps != 0) Send((*steps > 0 ? "{DOWN " : "{UP ") + std::to_string(std::abs(*steps)) + "}");
                if (!Wait([&] {
                        list = List();
                        return list.highlighted == target && list.lines.size() > std::size_t(target) &&
                               list.lines[target] == name;
                    }))
                    return false;
                Send("{Enter}");
                // Enter closes the list and leaves the name in the box; a Down alone writes the name too.
                return Wait([&] { return !List().visible && platform::QueryElement(browser_, box.text).value == name; });
            }
            const int last = static_cast<int>(list.lines.size()) - 1;
            if (last + 1 < page_.linesPerPage || list.highlighted < 0) return false;  // the last page
            if (list.highlighted < last) {
                Send("{DOWN " + std::to_string(last - list.highlighted) + "}");
                if (!Wait([&] { return List().highlighted == last; })) return false;
            }
            const std::vector<std::string> before = list.lines;
            Send("{DOWN}");
            if (!Wait([&] { list = List(); return list.lines != before; }, kNextPageMs)) return false;
        }
        return false;
    }

    platform::HWND window_;
    const platform::WebBrowser& browser_;
    platform::KeyChannel keys_;
};

}  // namespace

std::string NotFoundMessage(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : "、") + ("“" + name + "”");
    return "网页的车站列表里没有找到" + joined + "，这一栏没有填写。";
}

StationFillResult AimedStationFill(platform::HWND pageWindow, const platform::WebBrowser& pageBrowser,
                                   const std::string& from, const std::string& to) {
    const QueryPage& page = kSite.query;
    StationFillResult result;
    try {
        const platform::PageElement departure = platform::QueryElement(pageBrowser, page.fromText);
        if (!departure.found || !departure.visible) return result;  // not the query page of today
        result.outcome = StationFillResult::Outcome::Filled;
        Filler filler(pageWindow, pageBrowser);
        const Box boxes[] = {{page.fromText, "出发站"}, {page.toText, "到达站"}};
        const std::string* names[] = {&from, &to};
        bool confirmed[] = {false, false};
        for (int i = 0; i < 2; ++i) {
            if (names[i]->empty()) continue;
            confirmed[i] = filler.Fill(boxes[i], *names[i]);
            if (!confirmed[i]) result.notFound.push_back(*names[i]);
        }
        // The departure box kept its station while the fill went on to the arrival box.
        if (confirmed[0] && !filler.Holds(boxes[0], from))
            throw Stop{"出发站没有保持“" + from + "”，请检查车站。"};
    } catch (const Unloaded&) {
        result.outcome = StationFillResult::Outcome::Stopped;
    } catch (const Stop& stop) {
        result.outcome = StationFillResult::Outcome::Failed;
        result.error = stop.message;
    } catch (const platform::Error& error) {
        // A look that ended because the window went says nothing either.
        result.outcome = pageBrowser.Parent().IsLoaded() ? StationFillResult::Outcome::Failed
                                                         : StationFillResult::Outcome::Stopped;
        if (result.outcome == StationFillResult::Outcome::Failed) result.error = error.Description();
    }
    return result;
}

}  // namespace automation
