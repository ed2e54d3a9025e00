// Before a window is mapped Qt knows no frame for it, so its outer size would be its client size. An X11 window
// manager that follows the desktop conventions answers _NET_REQUEST_FRAME_EXTENTS for an unmapped window by
// setting _NET_FRAME_EXTENTS on it: the frame it will give the window, as the window system the program was
// made for knows it before the first show.
#include "frame_extents_p.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr auto kWaitForAnswer = std::chrono::milliseconds(300);
constexpr auto kPollEvery = std::chrono::milliseconds(1);
const char* const kPredictedFrame = "zantoroPredictedFrame";

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    std::free(reply);
    return atom;
}

bool ReadExtents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, QMargins& frame) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool found = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));  // left, right, top, bottom on the wire
        found = true;
    }
    std::free(reply);
    return found;
}

// Has the window say it is to be maximized, as a client may say of a window not mapped yet: the window manager
// then answers for the frame it gives maximized windows (often thinner). Qt writes the property anew at the map.
void SayMaximized(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    if (state == XCB_ATOM_NONE || wanted[0] == XCB_ATOM_NONE || wanted[1] == XCB_ATOM_NONE) return;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply && reply->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    for (xcb_atom_t atom : wanted)
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()),
                        atoms.data());
}

// The window manager frames every window of one kind alike: its answer for the first unmapped window of a kind
// serves the later ones (each pop-up, say), which would otherwise each wait for a round trip through it.
using WindowKind = std::pair<Qt::WindowFlags::Int, bool>;  // the flags, and whether maximized
std::map<WindowKind, QMargins>& AnsweredByKind() {
    static std::map<WindowKind, QMargins> answered;
    return answered;
}

// Asks the window manager, in the screen's pixels; nothing when there is none or it does not answer in time.
std::optional<QMargins> RequestFromWindowManager(QWidget& window, bool maximized) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window.winId());  // the native window, with its decoration hints
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return std::nullopt;
    if (maximized) SayMaximized(c, id);
    // An earlier answer must not be taken for this one.
    xcb_delete_property(c, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    QMargins frame;
    const auto until = std::chrono::steady_clock::now() + kWaitForAnswer;
    while (!ReadExtents(c, id, extents, frame)) {
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(kPollEvery);
    }
    return frame;
}

std::optional<QMargins> PredictFrame(QWidget& window, bool maximized) {
    const WindowKind kind{window.windowFlags().toInt(), maximized};
    auto known = AnsweredByKind().find(kind);
    if (known == AnsweredByKind().end()) {
        const std::optional<QMargins> answer = RequestFromWindowManager(window, maximized);
        if (!answer) return std::nullopt;  // the next window of the kind asks again
        known = AnsweredByKind().emplace(kind, *answer).first;
    }
    // The window manager counts the screen's pixels; the program counts Qt's, larger by the scale factor.
    QMargins frame = known->second;
    const qreal ratio = window.devicePixelRatioF();
    if (ratio > 0 && ratio != 1.0)
        frame = QMargins(qRound(frame.left() / ratio), qRound(frame.top() / ratio), qRound(frame.right() / ratio),
                         qRound(frame.bottom() / ratio));
    return frame;
}

}  // namespace

QMargins ExpectedFrame(QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins actual(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                          outer.bottom() - inner.bottom());
    if (!actual.isNull() || !window.isWindow()) return actual;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return actual;
    // Asked once per window: the answer holds until the window is framed, also while it is being mapped (a
    // frame of 0 then would change the limits under the window manager's feet and undo a maximized state).
    const QVariant asked = window.property(kPredictedFrame);
    if (asked.isValid()) return asked.value<QMargins>();
    if (window.isVisible()) return actual;
    const QMargins predicted = PredictFrame(window, false).value_or(QMargins());
    window.setProperty(kPredictedFrame, QVariant::fromValue(predicted));
    return predicted;
}

QMargins ExpectedNormalFrame(QWidget& window) {
    const QVariant asked = window.property(kPredictedFrame);
    if (asked.isValid() && !asked.value<QMargins>().isNull()) return asked.value<QMargins>();
    return ExpectedFrame(window);
}

std::optional<QMargins> ExpectedMaximizedFrame(QWidget& window) {
    if (!window.isWindow() || window.isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    // A window manager that did not answer for the normal frame will not answer now either: no second wait.
    const QVariant asked = window.property(kPredictedFrame);
    if (asked.isValid() && asked.value<QMargins>().isNull()) return std::nullopt;
    return PredictFrame(window, true);
}

}  // namespace platform
