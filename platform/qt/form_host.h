// Layer-internal: the Qt side of a form (its top-level widget and lifecycle state) and twips conversion.
// Implemented in form.cpp (the twips conversion in screen.cpp, FormHold in forms.cpp).
#pragma once
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

#include "platform/form.h"
#include "platform/screen.h"
#include "widget_host.h"

namespace platform {

struct FormHost;

// The top-level widget of a form: turns Qt's window events into the form's messages and events.
class FormWidget : public QWidget {
public:
    FormWidget(FormHost& host, Qt::WindowFlags flags);
    // Hidden: gives up the native window and what draws into it; showing the form makes them anew.
    void ReleaseNativeWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    FormHost& host_;
    bool screenWatched_ = false;
    QPointer<QWindow> watchedWindow_;
};

struct FormHost : WidgetHost {
    FormHost(Form& form, const FormOptions& options);
    ~FormHost() override;
    Form& form;
    FormOptions options;
    bool loaded = false;     // between AdoptLoadedForm and the end of Unload
    bool unloaded = false;   // Unload completed: nothing of it runs any more
    bool unloading = false;  // QueryUnload/Unload events are running
    bool shownOnce = false;
    bool onScreen = false;   // the first frame has been drawn (or the wait for it was given up)
    std::vector<std::function<void()>> whenOnScreen;
    bool applyingLimits = false;
    int busy = 0;                 // handlers and loops of this form now running (FormHold)
    bool releasePosted = false;   // the release of the unloaded form is waiting in the event queue
    std::vector<QTimer*> timers;
    std::vector<QEventLoop*> modalLoops;
    std::vector<QPointer<QDialog>> dialogs;  // the pages' script dialogs, open in their own loops
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Held while one of a form's handlers, or a loop that the form owns (modal Show, a pop-up menu, a page's script
// dialog), runs. An unloaded form's object is released only once the last hold has gone, the way a destroyed
// window's memory outlives the messages still being handled for it.
class FormHold {
public:
    explicit FormHold(Form& form);
    ~FormHold();
    FormHold(const FormHold&) = delete;
    FormHold& operator=(const FormHold&) = delete;
    bool Unloaded() const { return host_.unloaded; }

private:
    FormHost& host_;
};

// Raises one of the form's designer handlers under a hold; nothing is raised for a form that has been unloaded.
template <class F>
void RaiseFor(Form& form, F&& handler) {
    FormHold hold(form);
    if (!hold.Unloaded()) handler();
}

class Timer;
class Menu;

// A timer's tick and a menu item's choice, raised under a hold of their form (timer.cpp, menu.cpp).
void RaiseTick(Timer& timer);
void RaiseChoice(Menu& item);

// Reaches the protected designer events and the private host of a form.
struct FormAccess {
    static FormHost& Host(Form& form) { return static_cast<FormHost&>(*form.host_); }
    static void Load(Form& form) { RaiseFor(form, [&] { form.Form_Load(); }); }
    static void QueryUnload(Form& form, int& cancel, int mode) {
        RaiseFor(form, [&] { form.Form_QueryUnload(cancel, mode); });
    }
    static void UnloadEvent(Form& form, int& cancel) { RaiseFor(form, [&] { form.Form_Unload(cancel); }); }
    static void Resize(Form& form) { RaiseFor(form, [&] { form.Form_Resize(); }); }
    static void LostFocus(Form& form) { RaiseFor(form, [&] { form.Form_LostFocus(); }); }
};

// Runs work once the form's first frame is on screen, from the event loop: what the window can show without
// waits for nothing slow. A form that is not being shown when the loop gets to it, or one that draws nothing
// within half a second of its showing (minimised), runs the work then; a form already on screen, at once.
void WhenOnScreen(Form& form, std::function<void()> work);

// Drops a form destroyed without Unload from the loaded forms, so that none dangles.
void ForgetLoadedForm(Form& form);
// Runs the close logic with the given unload mode; true when the form was unloaded.
bool UnloadForm(Form& form, int unloadMode);
// Sends WM_GETMINMAXINFO through the form's chain and applies the answer as its minimum and maximum outer size.
void UpdateSizeLimits(FormHost& host);

// Twips to pixels, rounded to the nearest pixel.
int PixelsX(int twips);
int PixelsY(int twips);
QRect PixelRect(const Twips& where);

}  // namespace platform
