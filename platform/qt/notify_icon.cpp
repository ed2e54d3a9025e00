// The notification-area icons of this process, each a QSystemTrayIcon for one (window, id) of the record.
#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstring>
#include <map>
#include <utility>

#include "icon_p.h"
#include "platform/codepage.h"
#include "platform/notify_icon.h"
#include "platform/window.h"

namespace platform {

namespace {

// How often the desktop is asked whether its notification area is there, while an icon is wanted.
constexpr int kAvailabilityPollMs = 2000;

QString TipText(const NOTIFYICONDATA& data) {
    const std::size_t length = strnlen(data.szTip, sizeof data.szTip);
    return QString::fromStdString(FromAnsi(std::string_view(data.szTip, length)));
}

QIcon ImageOf(HICON handle) {
    QIcon image = IconImage(handle);
    if (image.isNull()) image = QApplication::windowIcon();
    // The desktop shows no icon without an image; a stock one keeps the icon reachable.
    if (image.isNull()) image = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    return image;
}

class TrayIcons : public QObject {
public:
    TrayIcons() : QObject(QCoreApplication::instance()) {
        poll_.setInterval(kAvailabilityPollMs);
        connect(&poll_, &QTimer::timeout, this, &TrayIcons::CheckAvailability);
    }

    bool Add(const NOTIFYICONDATA& data) {
        const Key key{data.hWnd, data.uID};
        if (!icons_.count(key)) {
            auto* icon = new QSystemTrayIcon(this);
            icon->setIcon(ImageOf((data.uFlags & NIF_ICON) ? data.hIcon : 0));
            if (data.uFlags & NIF_TIP) icon->setToolTip(TipText(data));
            const HWND hwnd = data.hWnd;
            const UINT id = data.uID;
            const UINT callback = (data.uFlags & NIF_MESSAGE) ? data.uCallbackMessage : 0;
            // The program pops up its own menu on the right release; no Qt context menu is set.
            connect(icon, &QSystemTrayIcon::activated, icon,
                    [hwnd, id, callback](QSystemTrayIcon::ActivationReason why) {
                        if (!callback) return;
                        switch (why) {
                        case QSystemTrayIcon::Trigger:
                        case QSystemTrayIcon::DoubleClick:  // comes after the Trigger of its first click
                            PostMessageA(hwnd, callback, id, static_cast<LPARAM>(WM_LBUTTONUP));
                            break;
                        case QSystemTrayIcon::Context:
                            PostMessageA(hwnd, callback, id, static_cast<LPARAM>(WM_RBUTTONUP));
                            break;
                        default: break;  // the middle button and the rest have no message
                        }
                    });
            icons_.emplace(key, icon);
            icon->show();
            available_ = QSystemTrayIcon::isSystemTrayAvailable();
            poll_.start();
        }
        return QSystemTrayIcon::isSystemTrayAvailable();
    }

    bool Remove(const NOTIFYICONDATA& data) {
        auto it = icons_.find(Key{data.hWnd, data.uID});
        if (it == icons_.end()) return false;
        it->second->hide();
        delete it->second;
        icons_.erase(it);
        if (icons_.empty()) poll_.stop();
        return true;
    }

private:
    using Key = std::pair<HWND, UINT>;

    // When the notification area comes back (its host started late or restarted), an icon that did not dock
    // again by itself is shown again, so that a hidden window stays reachable. Qt's XEmbed icon re-docks on its
    // own and has a geometry then; one without (a StatusNotifierItem reports none) registers anew.
    void CheckAvailability() {
        const bool now = QSystemTrayIcon::isSystemTrayAvailable();
        if (now && !available_)
            for (auto& [key, icon] : icons_) {
                if (!icon->geometry().isEmpty()) continue;
                icon->hide();
                icon->show();
            }
        available_ = now;
    }

    std::map<Key, QSystemTrayIcon*> icons_;
    QTimer poll_;
    bool available_ = false;
};

TrayIcons* g_icons = nullptr;

TrayIcons& Icons() {
    if (!g_icons) {
        g_icons = new TrayIcons;
        // Icons still shown go before the application deletes its windows: an icon's own window among them
        // would otherwise be deleted twice.
        qAddPostRoutine([] {
            delete g_icons;
            g_icons = nullptr;
        });
    }
    return *g_icons;
}

}  // namespace

bool NotificationAreaAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

BOOL Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATA* data) {
    if (!data || !QCoreApplication::instance()) return 0;
    switch (message) {
    case NIM_ADD: return Icons().Add(*data) ? 1 : 0;
    case NIM_DELETE: return Icons().Remove(*data) ? 1 : 0;
    default: return 0;
    }
}

}  // namespace platform
