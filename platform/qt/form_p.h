// Layer-internal: the Qt side of a form, its top-level widget and lifecycle state. Implemented in form.cpp; the
// way into a form's designer events and host is LayerAccess (layer_access_p.h).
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

#include "form_hold_p.h"
#include "handle_table_p.h"
#include "platform/form.h"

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
    bool sizedAsMaximized = false;  // made at the maximized size (SizeAsMaximized)
    bool normalSizeOwed = false;    // shown at the maximized size first: the normal size is still to be given
    bool onScreen = false;          // the first frame has been drawn (or the wait for it was given up)
    std::vector<std::function<void()>> whenOnScreen;
    bool applyingLimits = false;
    int busy = 0;                // handlers and loops of this form now running (FormHold)
    bool releasePosted = false;  // the release of the unloaded form is waiting in the event queue
    std::vector<QTimer*> timers;
    std::vector<QEventLoop*> modalLoops;
    std::vector<QPointer<QDialog>> dialogs;  // the pages' script dialogs, open in their own loops
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Runs work once the form's first frame is on screen, from the event loop: what the window can show without
// waits for nothing slow. A form that is not being shown when the loop gets to it, or one that draws nothing
// within half a second of its showing (minimised), runs the work then; a form already on screen, at once.
void WhenOnScreen(Form& form, std::function<void()> work);

// Sends WM_GETMINMAXINFO through the form's chain and applies the answer as its minimum and maximum outer size.
void UpdateSizeLimits(FormHost& host);

}  // namespace platform
