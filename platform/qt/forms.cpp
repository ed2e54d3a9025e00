#include "platform/forms.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>

#include "form_hold_p.h"
#include "form_p.h"
#include "forms_p.h"
#include "handle_table_p.h"
#include "layer_access_p.h"
#include "session_end_p.h"

namespace platform {

namespace {

// The loaded forms, in load order. Lives for the whole process: forms still loaded at exit are left to it.
std::vector<std::unique_ptr<Form>>& Loaded() {
    static auto* loaded = new std::vector<std::unique_ptr<Form>>;
    return *loaded;
}

QEventLoop* g_messageLoop = nullptr;

}  // namespace

void ForgetLoadedForm(Form& form) {
    auto& loaded = Loaded();
    for (auto& owned : loaded)
        if (owned.get() == &form) (void)owned.release();
    loaded.erase(std::remove(loaded.begin(), loaded.end(), nullptr), loaded.end());
}

void AdoptLoadedForm(std::unique_ptr<Form> form) {
    LayerAccess::Host(*form).loaded = true;
    Loaded().push_back(std::move(form));
    WatchSessionEnd(&Forms);
}

void RunLoadEvent(Form& form) { LayerAccess::Load(form); }

bool UnloadForm(Form& form, int unloadMode) {
    FormHost& h = LayerAccess::Host(form);
    if (!h.loaded || h.unloading) return false;
    h.unloading = true;
    int cancel = 0;
    LayerAccess::QueryUnload(form, cancel, unloadMode);
    if (cancel == 0 && h.loaded) LayerAccess::UnloadEvent(form, cancel);
    h.unloading = false;
    if (cancel != 0 || !h.loaded) return false;

    h.loaded = false;
    h.unloaded = true;
    for (QTimer* timer : h.timers) timer->stop();
    for (QEventLoop* loop : h.modalLoops) loop->quit();
    // A page's script dialog goes with its window, as an owned window does; its script gets the cancel answer.
    for (const QPointer<QDialog>& dialog : std::vector<QPointer<QDialog>>(h.dialogs))
        if (dialog) dialog->reject();
    if (QWidget* w = h.widget) w->hide();
    UnregisterTree(h.hwnd);

    auto& loaded = Loaded();
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const auto& owned) { return owned.get() == &form; });
    if (it != loaded.end()) {
        // Unload usually runs inside one of the form's own handlers: the object goes once the last has returned.
        std::unique_ptr<Form> owned = std::move(*it);
        loaded.erase(it);
        ReleaseWhenUnheld(std::move(owned));
    }
    if (loaded.empty() && g_messageLoop) g_messageLoop->exit(0);
    return true;
}

void Unload(Form& form) { UnloadForm(form, vbFormCode); }

std::vector<Form*> Forms() {
    std::vector<Form*> result;
    for (const auto& owned : Loaded()) result.push_back(owned.get());
    return result;
}

Form* FormFromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (const auto& owned : Loaded())
        if (owned->hWnd() == hwnd) return owned.get();
    return nullptr;
}

int RunMessageLoop() {
    if (Loaded().empty()) return 0;
    QEventLoop loop;
    g_messageLoop = &loop;
    const int code = loop.exec();
    g_messageLoop = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}

}  // namespace platform
