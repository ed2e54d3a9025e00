// A form's menus and their items.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Form;

// A menu: an invisible top-level menu of a form and its items; a caption of "-" is a separator.
class Menu {
public:
    Menu(Form& form, const std::string& caption, bool visible);  // top-level
    Menu(Menu& parent, const std::string& caption);              // item
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    std::string Caption() const;
    std::vector<Menu*> Items() const;
    // A disabled item is shown greyed out and cannot be chosen.
    bool Enabled() const;
    void SetEnabled(bool value);
    std::function<void()> Click;

private:
    friend struct LayerAccess;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace platform
