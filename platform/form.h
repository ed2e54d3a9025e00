// VB-style forms and controls: designer names, twips geometry, Load/Unload/QueryUnload/Resize/LostFocus.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32.h"

namespace platform {

class Form;
struct WidgetHost;  // the Qt side of a form or control (form.cpp)

enum class WindowState : std::int16_t { Normal = 0, Minimized = 1, Maximized = 2 };
enum class BorderStyle { Sizable, FixedSingle, None };
enum class Alignment { Left, Center };

struct Rgb {
    std::uint8_t r, g, b;
};

struct Font {
    std::string name;     // "宋体" falls back to an installed CJK face
    double points = 9;
    bool bold = false;
    int charset = 134;    // GB2312
};

// x, y of the top-left corner and width × height, in twips, relative to the container's client area.
struct Twips {
    int left, top, width, height;
};

// Unload modes passed to QueryUnload.
constexpr int vbFormControlMenu = 0;  // the close box or Alt+F4
constexpr int vbFormCode = 1;         // Unload called by the program

// The screen: size in twips and twips per pixel (1440 / logical DPI).
struct Screen {
    static int Width();
    static int Height();
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();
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

    WidgetHost& Host() const { return *host_; }

protected:
    Control(Form& form, std::unique_ptr<WidgetHost> host);
    Form& form_;
    std::unique_ptr<WidgetHost> host_;
};

// Controls that can hold other controls (Frame) expose this; a form is the default container.
class Container {
public:
    virtual ~Container() = default;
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
    std::function<void()> Click;
};

class Frame : public Control, public Container {
public:
    Frame(Form& form, const Twips& where, Container* in = nullptr);
    WidgetHost& ContainerHost() override { return Host(); }
};

class TextBox : public Control {
public:
    TextBox(Form& form, const Twips& where, Container* in = nullptr);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetPasswordChar(char masked);  // '*' masks every character
    void SetImeOff();
};

class ComboBox : public Control {
public:
    ComboBox(Form& form, const Twips& where, Container* in = nullptr);  // drop-down combo: edit part and list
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

class Shape : public Control {  // a rectangle outline, drawn under the form's windowed controls
public:
    Shape(Form& form, const Twips& where, Rgb border, Container* in = nullptr);
};

// A form's timer: ticks on the UI thread every Interval ms while enabled. Not a window.
class Timer {
public:
    Timer(Form& form, int intervalMs, bool enabled);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    int Interval() const;
    void SetInterval(int ms);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Runs the handler as the next tick would; tests fire ticks this way instead of waiting.
    void Tick();
    std::function<void()> OnTimer;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A menu: an invisible top-level menu of a form and its items; a caption of "-" is a separator.
class Menu {
public:
    Menu(Form& form, const std::string& caption, bool visible);  // top-level
    Menu(Menu& parent, const std::string& caption);               // item
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    std::string Caption() const;
    std::vector<Menu*> Items() const;
    // Runs the item as a click on it would; tests and the tray use it.
    void Choose();
    std::function<void()> Click;

    struct Impl;
    Impl& Internals() { return *d_; }

private:
    std::unique_ptr<Impl> d_;
};

struct FormOptions {
    std::string className = "ZantoroForm";
    std::string caption;
    int clientWidth = 4800;  // twips
    int clientHeight = 3600;
    BorderStyle border = BorderStyle::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    bool showInTaskbar = true;
    WindowState windowState = WindowState::Normal;
    Rgb backColor{240, 240, 240};
    HICON icon = 0;
    bool centreOnOwner = false;
};

// A form: a top-level window with its own default procedure at the end of its procedure chain.
// Create forms with Load<F>(), which owns them until Unload.
class Form : public Container {
public:
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override;

    HWND hWnd() const;
    void Show(bool modal = false);  // modal: returns when the form is unloaded or hidden
    void Hide();
    // A hidden form lets go of its native window, its drawing surfaces and their memory; the form, its
    // controls and its handle stay. Showing it again makes a new native window. Nothing while it is shown.
    void ReleaseSurfaces();
    bool Visible() const;
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    WindowState GetWindowState() const;
    void SetWindowState(WindowState state);
    int Left() const;  // outer geometry in twips
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void Move(int left, int top);
    int ScaleWidth() const;  // client size in twips
    int ScaleHeight() const;
    void SetFocus();
    HICON Icon() const;
    bool IsLoaded() const;
    // Pops the menu up at the pointer (or at x, y in pixels of the screen when given), items chosen with the left button.
    void PopupMenu(Menu& menu);

    WidgetHost& ContainerHost() override;

    // The default procedure of every form; the end of each form's chain.
    static LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    explicit Form(const FormOptions& options);

    // Designer events, called by the layer.
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) { (void)cancel; (void)unloadMode; }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Resize() {}
    virtual void Form_LostFocus() {}

private:
    friend struct FormAccess;
    std::unique_ptr<WidgetHost> host_;
};

struct FormAccess;  // layer-internal

// Creates a form of type F (constructor arguments forwarded), adds it to the loaded forms and runs its Load event.
template <class F, class... Args>
F& Load(Args&&... args);
// Runs QueryUnload (vbFormCode) and Unload; when neither cancels, the window is destroyed and the form leaves
// the loaded forms (the object is deleted once the current event has returned). Unloading an unloaded form does nothing.
void Unload(Form& form);
// The loaded forms, in the order they were loaded.
std::vector<Form*> Forms();
// The loaded form whose handle is hwnd, or null.
Form* FormFromHandle(HWND hwnd);
// Runs the message loop until the last form is unloaded; returns the exit code.
int RunMessageLoop();

// --- implementation of Load<F>
void AdoptLoadedForm(std::unique_ptr<Form> form);
void RunLoadEvent(Form& form);

template <class F, class... Args>
F& Load(Args&&... args) {
    static_assert(std::is_base_of_v<Form, F>);
    auto owned = std::make_unique<F>(std::forward<Args>(args)...);
    F& form = *owned;
    AdoptLoadedForm(std::move(owned));
    RunLoadEvent(form);
    return form;
}

}  // namespace platform
