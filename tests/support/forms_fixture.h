// What the form tests share: a form that records its designer events, the fixture that unloads every form a
// test left, and small waits.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/forms.h"
#include "platform/testing/message_boxes.h"
#include "tests/support/test_form.h"
#include "tests/support/wait_until.h"

namespace formtest {

inline platform::FormOptions Options(const std::string& caption) {
    return probe::TestFormOptions("TestForm", caption, 4500, 3000);
}

// Records its designer events; cancels when told to.
class EventForm : public platform::Form {
public:
    // The flag behind destroyed must outlive the form, which may be deleted as late as the
    // fixture's TearDown.
    explicit EventForm(const std::string& caption = "events", bool* destroyed = nullptr)
        : Form(Options(caption)), destroyed_(destroyed) {}
    ~EventForm() override {
        if (destroyed_) *destroyed_ = true;
    }
    std::vector<std::string> events;
    int cancelQuery = 0;
    int cancelUnload = 0;
    std::function<void()> onUnload;

protected:
    void Form_Load() override { events.push_back("load"); }
    void Form_QueryUnload(int& cancel, int mode) override {
        // The unload mode becomes part of the recorded text, so mode 1 reads "query 1" and a test
        // can check the reason along with the order.
        events.push_back("query " + std::to_string(mode));
        cancel = cancelQuery;
    }
    void Form_Unload(int& cancel) override {
        events.push_back("unload");
        // Runs before cancelUnload is read, so the callback can still decide whether this unload
        // is refused.
        if (onUnload) onUnload();
        cancel = cancelUnload;
    }
    void Form_Resize() override { events.push_back("resize"); }
    void Form_LostFocus() override { events.push_back("lostfocus"); }

private:
    bool* destroyed_;
};

inline void UnloadAll() {
    for (platform::Form* form : platform::Forms()) {
        if (auto* f = dynamic_cast<EventForm*>(form)) f->cancelQuery = f->cancelUnload = 0;
        platform::Unload(*form);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Forms_ : public ::testing::Test {
protected:
    void TearDown() override {
        UnloadAll();
        platform::seams::SetMessageBoxHook(nullptr);
    }
};

inline bool WaitForActive(QWidget* window) {
    return probe::WaitUntil([window] { return window->isActiveWindow(); }, 10000);
}

inline void DoEventsFor(int ms) { probe::ProcessEventsFor(ms); }

inline size_t Count(const std::vector<std::string>& v, const std::string& s) {
    return std::count(v.begin(), v.end(), s);
}

}  // namespace formtest
