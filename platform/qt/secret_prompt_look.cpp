#include "secret_prompt_look_p.h"

#include <QElapsedTimer>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace platform {

namespace {
// How often the store is looked at, and how long a look may go unanswered before the store counts as silent:
// its prompt then no longer excuses the wait.
constexpr int kLookEveryMs = 500;
constexpr int kAnswerWithinMs = 2000;
}  // namespace

struct SecretPromptLook::Shared {
    bool lookOut = false;
    int repliesDue = 0;
    QElapsedTimer sent;
    // The look under way.
    bool storeAnswered = false;
    bool storeWaitsForUser = false;
    bool prompterUp = false;
    // The last complete look.
    bool haveVerdict = false;
    bool verdict = false;
    QElapsedTimer answered;
};

SecretPromptLook::SecretPromptLook() : shared_(std::make_shared<Shared>()) {}
SecretPromptLook::~SecretPromptLook() = default;

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

namespace {

// A reply that the bus gave in the store's place, or none at all: the store did not answer.
bool StoreSilent(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
    case QDBusError::Failed: return true;
    default: return false;
    }
}

void Finish(SecretPromptLook::Shared& s) {
    if (--s.repliesDue > 0) return;
    s.lookOut = false;
    s.haveVerdict = true;
    s.verdict = s.storeAnswered && (s.storeWaitsForUser || s.prompterUp);
    s.answered.start();
}

using OnReply = void (*)(SecretPromptLook::Shared&, const QDBusMessage&);

void Ask(const std::shared_ptr<SecretPromptLook::Shared>& shared, const QDBusMessage& call, OnReply onReply) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerWithinMs));
    const std::weak_ptr<SecretPromptLook::Shared> weak = shared;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [weak, onReply](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (const auto s = weak.lock()) {
            onReply(*s, w->reply());
            Finish(*s);
        }
    });
}

// The default keyring's Locked property: true, or no such keyring, means the store asks the user first.
void OnLocked(SecretPromptLook::Shared& s, const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
        s.storeAnswered = true;
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        s.storeWaitsForUser = value.toBool();
        return;
    }
    const QDBusError error(reply);
    if (StoreSilent(error)) return;
    s.storeAnswered = true;
    s.storeWaitsForUser = error.type() == QDBusError::UnknownMethod || error.type() == QDBusError::UnknownObject;
}

// gcr's system prompter, through which gnome-keyring asks, holds its name while it shows a prompt.
void OnPrompter(SecretPromptLook::Shared& s, const QDBusMessage& reply) {
    s.prompterUp = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

void StartLook(const std::shared_ptr<SecretPromptLook::Shared>& shared) {
    SecretPromptLook::Shared& s = *shared;
    s.lookOut = true;
    s.repliesDue = 2;
    s.storeAnswered = s.storeWaitsForUser = s.prompterUp = false;
    s.sent.start();
    QDBusMessage locked = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets/aliases/default"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    locked << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    QDBusMessage prompter =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    prompter << QStringLiteral("org.gnome.keyring.SystemPrompter");
    Ask(shared, locked, OnLocked);
    Ask(shared, prompter, OnPrompter);
}

}  // namespace

bool SecretPromptLook::PromptDue() {
    Shared& s = *shared_;
    if (!QDBusConnection::sessionBus().isConnected()) return false;
    if (!s.lookOut && (!s.haveVerdict || s.answered.elapsed() >= kLookEveryMs)) StartLook(shared_);
    if (s.lookOut && s.sent.elapsed() > kAnswerWithinMs) return false;  // silent now, whatever it said before
    return s.haveVerdict && s.verdict;
}

#else

bool SecretPromptLook::PromptDue() { return false; }

#endif

}  // namespace platform
