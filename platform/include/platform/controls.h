// The controls of a form: designer names, twips geometry, visibility and focus.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win32.h"

namespace platform {

class Form;
struct WidgetHost;   // the Qt side of a form or control
struct LayerAccess;  // layer-internal: the one way into what these classes keep private

enum class Alignment { Left, Center };

struct Rgb {
    std::uint8_t r, g, b;
};

struct Font {
    std::string name;  // "宋体" falls back to an installed CJK face
    double points = 9;
    bool bold = false;
    int charset = 134;  // GB2312
};

// x, y of the top-left corner and width × height, in twips, relative to the container's client area.
struct Twips {
    int left, top, width, height;
};

// Shared by every control: a registry handle, visibility, twips geometry, focus.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND hWnd() const;
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(const Twips& where);
    // Raises InvalidProcedureCall when the control cannot take the focus: hidden (its form included) or disabled.
    void SetFocus();
    Form& Parent() const { return form_; }

protected:
    Control(Form& form, std::unique_ptr<WidgetHost> host);
    Form& form_;
    std::unique_ptr<WidgetHost> host_;

private:
    friend struct LayerAccess;
};

// Controls that can hold other controls (Frame); a form is the default container.
class Container {
public:
    virtual ~Container() = default;

private:
    friend struct LayerAccess;
    virtual WidgetHost& ContainerHost() = 0;
};

class CommandButton : public Control {
public:
    CommandButton(Form& form, const Twips& where, const std::string& caption, Container* in = nullptr);
    void SetBackColor(Rgb color);  // graphical style: the colour shows
    void SetFont(const Font& font);
    std::string Caption() const;
    std::function<void()> Click;
};

class Label : public Control {
public:
    Label(Form& form, const Twips& where, const std::string& caption, Container* in = nullptr);
    void SetForeColor(Rgb color);
    void SetBackColor(Rgb color);  // makes the background opaque
    void SetFont(const Font& font);
    void SetAlignment(Alignment alignment);
    // Text starts at the top unless centred between the label's top and bottom edges.
    void SetVerticallyCentred(bool centred);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    std::function<void()> Click;
};

class Frame : public Control, public Container {
public:
    Frame(Form& form, const Twips& where, Container* in = nullptr);

private:
    WidgetHost& ContainerHost() override { return *host_; }
};

class TextBox : public Control {
public:
    TextBox(Form& form, const Twips& where, Container* in = nullptr);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetPasswordChar(char masked);  // '*' masks every character
    void SetImeOff();
};

// A drop-down combo has an edit part that takes any text; a drop-down list only chooses among its entries.
enum class ComboStyle { DropDownCombo, DropDownList };

class ComboBox : public Control {
public:
    ComboBox(Form& form, const Twips& where, Container* in = nullptr);  // drop-down combo: edit part and list
    ComboBox(Form& form, const Twips& where, ComboStyle style, Container* in = nullptr);
    void AddItem(const std::string& item);
    void SetItemData(int index, long data);
    long ItemData(int index) const;
    int ListCount() const;
    std::string List(int index) const;
    int ListIndex() const;
    void SetListIndex(int index);  // raises Click when the chosen entry changes
    std::string Text() const;
    // The chosen entry changed, by the mouse or the arrow keys; Text() holds it.
    std::function<void()> Click;
};

class CheckBox : public Control {
public:
    CheckBox(Form& form, const Twips& where, const std::string& caption, Container* in = nullptr);
    std::int16_t Value() const;
    void SetValue(std::int16_t value);  // 0 unticked, 1 ticked, 2 greyed
};

// A day of the calendar as a date picker holds it.
struct PickerDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const PickerDate&) const = default;
};

// A date field with a calendar that drops down from its button; the date shows as YYYY-MM-DD.
class DTPicker : public Control {
public:
    DTPicker(Form& form, const Twips& where, Container* in = nullptr);
    PickerDate Value() const;
    void SetValue(const PickerDate& date);  // a day the calendar does not have is ignored; raises no Change
    // The user changed the date, on the calendar or by keys.
    std::function<void()> Change;
};

class Shape : public Control {  // a rectangle outline, drawn under the form's windowed controls
public:
    Shape(Form& form, const Twips& where, Rgb border, Container* in = nullptr);
};

}  // namespace platform
