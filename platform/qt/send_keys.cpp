// Delivery of key actions: each is posted into Qt's queue behind whatever was posted before it (a click posted
// with PostMessageA included) and typed, when its turn comes, into the widget that holds the focus then. The
// target is looked up at delivery, not at send: a click posted just before the keys moves the focus into the
// page only when it is processed, and a Tab moves it between widgets of a form.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "handle_table_p.h"
#include "platform/keys.h"
#include "platform/send_keys.h"
#include "trace_p.h"

namespace platform {

namespace {

struct ChannelState {
    HWND window = 0;
    bool broken = false;
    long keys = 0;
};

class PostedKey : public QEvent {
public:
    static QEvent::Type Kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    PostedKey(KeyAction action, std::shared_ptr<ChannelState> channel)
        : QEvent(Kind()), action(action), channel(std::move(channel)) {}
    KeyAction action;
    std::shared_ptr<ChannelState> channel;  // null: to whatever holds the focus
};

// The widget that really takes the keys: a web view hands its input to its focus proxy, which it creates at
// the first load and may replace, so the proxy is looked up every time.
QWidget* KeyTarget() {
    QWidget* widget = QApplication::focusWidget();
    while (widget && widget->focusProxy()) widget = widget->focusProxy();
    return widget;
}

Qt::Key QtKey(NamedKey key) {
    switch (key) {
    case NamedKey::Tab: return Qt::Key_Tab;
    case NamedKey::Enter: return Qt::Key_Return;
    case NamedKey::Down: return Qt::Key_Down;
    case NamedKey::Up: return Qt::Key_Up;
    case NamedKey::Right: return Qt::Key_Right;
    case NamedKey::End: return Qt::Key_End;
    case NamedKey::Backspace: return Qt::Key_Backspace;
    }
    return Qt::Key_unknown;
}

// The text a keyboard gives with the key, as the window system reports it.
QString TextOfKey(NamedKey key) {
    switch (key) {
    case NamedKey::Tab: return QStringLiteral("\t");
    case NamedKey::Enter: return QStringLiteral("\r");
    case NamedKey::Backspace: return QStringLiteral("\b");
    case NamedKey::Down:
    case NamedKey::Up:
    case NamedKey::Right:
    case NamedKey::End: return {};
    }
    return {};
}

void Press(QWidget* target, int key, const QString& text) {
    // One character per event: the browser process dies on a key event carrying four or more UTF-16 units.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void Deliver(const KeyAction& action, ChannelState* channel) {
    QWidget* target = KeyTarget();
    if (!target) {
        if (channel) channel->broken = true;
        return;  // no window of this program has the focus: the keys are dropped, never sent elsewhere
    }
    if (channel) {
        if (channel->broken) return;
        QWidget* wanted = WidgetOf(channel->window);
        while (wanted && wanted->focusProxy()) wanted = wanted->focusProxy();
        if (target != wanted) {
            channel->broken = true;
            return;
        }
    }
    if (action.kind == KeyAction::Kind::Key) {
        Press(target, QtKey(action.key), TextOfKey(action.key));
        return;
    }
    const char32_t c = action.character;
    const QString text = QString::fromUcs4(&c, 1);
    if (c >= 0x20 && c < 0x7F) {
        // Printable ASCII: Qt's key code is the character's code, letters in upper case.
        const int key = (c >= U'a' && c <= U'z') ? static_cast<int>(c - U'a' + U'A') : static_cast<int>(c);
        Press(target, key, text);
        return;
    }
    if (c < 0x10000) {
        // Other characters of the BMP (Chinese among them) have no key of their own; the page still sees a key
        // press with the character, as from a keyboard that had one.
        Press(target, Qt::Key_unknown, text);
        return;
    }
    // Beyond the BMP the browser keeps only 16 bits of a key event's character; an input method's commit
    // carries the whole pair.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
}

// Receives the posted keys, for the whole process, like the thread's message queue.
class KeyQueue : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != PostedKey::Kind()) return QObject::event(event);
        auto* key = static_cast<PostedKey*>(event);
        Deliver(key->action, key->channel.get());
        return true;
    }
};

KeyQueue& Queue() {
    static KeyQueue* queue = new KeyQueue;
    return *queue;
}

void Post(std::string_view text, KeyText how, const std::shared_ptr<ChannelState>& channel) {
    const std::vector<KeyAction> actions = how == KeyText::Notation ? ParseKeys(text) : LiteralKeys(text);
    if (Tracing()) TraceLine((how == KeyText::Notation ? "keys " : "text ") + std::string(text));
    for (const KeyAction& action : actions) {
        if (channel && (action.kind == KeyAction::Kind::Key || action.character < 0x10000)) ++channel->keys;
        QCoreApplication::postEvent(&Queue(), new PostedKey(action, channel));
    }
}

}  // namespace

void SendKeys(std::string_view text, KeyText how) { Post(text, how, nullptr); }

struct KeyChannel::State : ChannelState {};

KeyChannel::KeyChannel(HWND window) : state_(std::make_shared<State>()) { state_->window = window; }

void KeyChannel::Send(std::string_view text, KeyText how) { Post(text, how, state_); }

bool KeyChannel::Broken() const { return state_->broken; }

long KeyChannel::Keys() const { return state_->keys; }

}  // namespace platform
