// VB-style forms: designer names, twips geometry, Load/Unload/QueryUnload/Resize/LostFocus.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/win32.h"

namespace platform {

class Menu;

enum class WindowState : std::int16_t { Normal = 0, Minimized = 1, Maximized = 2 };
enum class BorderStyle { Sizable, FixedSingle, None };

// Unload modes passed to QueryUnload.
constexpr int vbFormControlMenu = 0;  // the close box or Alt+F4
constexpr int vbFormCode = 1;         // Unload called by the program

struct FormOptions {
    std::string className = "Form";  // each form of the program names its own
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
    // A dialog of the window that shows it: typed as a dialog, transient for that window (the window manager keeps
    // the two together, never minimises the dialog alone) and centred on it when first shown. That window is the
    // form whose handler calls Show, or else the active form, or else the first form loaded that is on screen.
    bool ownedDialog = false;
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
    // Pops the menu up at the pointer, items chosen with the left button.
    void PopupMenu(Menu& menu);

    // The default procedure of every form; the end of each form's chain.
    static LRESULT DefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    explicit Form(const FormOptions& options);

    // Designer events, called by the layer.
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(int& cancel) { (void)cancel; }
    virtual void Form_Resize() {}
    virtual void Form_LostFocus() {}

private:
    friend struct LayerAccess;
    WidgetHost& ContainerHost() override;
    std::unique_ptr<WidgetHost> host_;
};

}  // namespace platform
