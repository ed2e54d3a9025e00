#include "platform/secret_store.h"

#include "secret_prompt_look_p.h"

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#endif

namespace platform {

namespace {

// Jobs started and not yet finished. QtKeychain runs its jobs one after another, so a job the store never
// answers would hold every later one behind it; and the job must live until it ends, since the store's
// answer is delivered to it.
int g_pendingJobs = 0;

}  // namespace

struct SecretCall::State {
    bool answered = false;
    SecretRead read{SecretStatus::TimedOut, {}};
    std::vector<QPointer<QEventLoop>> waiting;  // the Wait calls under way
    SecretPromptLook look;
};

namespace {

QString Service() { return QCoreApplication::applicationName(); }

// Without a session bus the answer is known at once, and no event loop need run for it. (Connecting is no new
// wait: Qt's tray and desktop theme connect to the same bus when the program starts.)
bool SessionBusReachable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return QDBusConnection::sessionBus().isConnected();
#else
    return true;
#endif
}

// Whether anything on the session bus keeps secrets, or could be started to: tells a desktop without a keyring,
// or without a session bus, from a keyring's error, which QtKeychain reports alike. Asked only once the keyring
// call failed, so the bus, if there is one, has just answered.
bool SecretServiceOnBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    const auto ask = [](const char* method, const QVariantList& args) {
        const QString bus = QStringLiteral("org.freedesktop.DBus");
        QDBusMessage call = QDBusMessage::createMethodCall(bus, QStringLiteral("/org/freedesktop/DBus"), bus,
                                                           QString::fromLatin1(method));
        call.setArguments(args);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() ? reply.arguments().first()
                                                                                          : QVariant();
    };
    return ask("NameHasOwner", {secrets}).toBool() || ask("ListActivatableNames", {}).toStringList().contains(secrets);
#else
    return true;
#endif
}

// Whether the store holds an entry under key in a locked keyring. An unlock prompt the user declined leaves the
// read with no password and no error, which QtKeychain reports as no entry; the store's search, which prompts
// for nothing, tells the two apart.
bool LockedEntryOnBus(const QString& key) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    using Attributes = QMap<QString, QString>;
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    (void)registered;
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // The attributes QtKeychain gives its entries.
    search << QVariant::fromValue(Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), Service()}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
    return !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
#else
    (void)key;
    return false;
#endif
}

SecretStatus StatusOf(QKeychain::Error error) {
    switch (error) {
    case QKeychain::NoError: return SecretStatus::Ok;
    case QKeychain::EntryNotFound: return SecretStatus::NotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied: return SecretStatus::Denied;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented: return SecretStatus::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError: break;
    }
    return SecretServiceOnBus() ? SecretStatus::Failed : SecretStatus::Unavailable;
}

// Whether a call may start now; otherwise the status it gives at once. While an earlier call waits for its
// answer, a new one would only queue behind it.
bool MayStart(SecretStatus& refused) {
    if (g_pendingJobs > 0) {
        refused = SecretStatus::TimedOut;
        return false;
    }
    if (!SessionBusReachable()) {
        refused = SecretStatus::Unavailable;
        return false;
    }
    return true;
}

template <class Job>
Job* NewJob(const std::string& key) {
    auto* job = new Job(Service());
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(key));
    return job;
}

enum class Kind { Read, Write, Delete };

SecretCall Refused(SecretStatus status) {
    auto state = std::make_shared<SecretCall::State>();
    state->answered = true;
    state->read.status = status;
    return SecretCall(state);
}

// Starts the job; its answer goes into the call's state, which the job keeps alive until then: a caller that
// stopped waiting has dropped its copy, and the late answer goes nowhere.
SecretCall Start(QKeychain::Job* job, Kind kind) {
    auto state = std::make_shared<SecretCall::State>();
    ++g_pendingJobs;
    QObject::connect(job, &QKeychain::Job::finished, job, [state, kind](QKeychain::Job* done) {
        --g_pendingJobs;
        SecretStatus status = StatusOf(done->error());
        if (status == SecretStatus::NotFound && LockedEntryOnBus(done->key())) status = SecretStatus::Denied;
        if (kind == Kind::Delete && status == SecretStatus::NotFound) status = SecretStatus::Ok;
        state->read.status = status;
        if (status == SecretStatus::Ok && kind == Kind::Read)
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                state->read.secret = read->textData().toStdString();
        state->answered = true;
        for (const QPointer<QEventLoop>& loop : state->waiting)
            if (loop) loop->quit();
    });
    job->start();
    return SecretCall(state);
}

}  // namespace

bool SecretCall::Answered() const { return state_->answered; }

SecretRead SecretCall::Result() const {
    return state_->answered ? state_->read : SecretRead{SecretStatus::TimedOut, {}};
}

bool SecretCall::AwaitsPrompt() const { return !state_->answered && state_->look.PromptDue(); }

bool SecretCall::Wait(std::chrono::milliseconds timeLimit) const {
    if (state_->answered) return true;
    QEventLoop loop;
    state_->waiting.emplace_back(&loop);
    QTimer::singleShot(timeLimit, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::erase_if(state_->waiting, [&](const QPointer<QEventLoop>& p) { return !p || p == &loop; });
    return state_->answered;
}

SecretCall StartReadSecret(const std::string& key) {
    SecretStatus refused{};
    if (!MayStart(refused)) return Refused(refused);
    return Start(NewJob<QKeychain::ReadPasswordJob>(key), Kind::Read);
}

SecretCall StartWriteSecret(const std::string& key, const std::string& secret) {
    SecretStatus refused{};
    if (!MayStart(refused)) return Refused(refused);
    auto* job = NewJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(QString::fromStdString(secret));
    return Start(job, Kind::Write);
}

SecretCall StartDeleteSecret(const std::string& key) {
    SecretStatus refused{};
    if (!MayStart(refused)) return Refused(refused);
    return Start(NewJob<QKeychain::DeletePasswordJob>(key), Kind::Delete);
}

SecretRead ReadSecret(const std::string& key, std::chrono::milliseconds timeLimit) {
    const SecretCall call = StartReadSecret(key);
    call.Wait(timeLimit);
    return call.Result();
}

SecretStatus WriteSecret(const std::string& key, const std::string& secret, std::chrono::milliseconds timeLimit) {
    const SecretCall call = StartWriteSecret(key, secret);
    call.Wait(timeLimit);
    return call.Result().status;
}

SecretStatus DeleteSecret(const std::string& key, std::chrono::milliseconds timeLimit) {
    const SecretCall call = StartDeleteSecret(key);
    call.Wait(timeLimit);
    return call.Result().status;
}

}  // namespace platform
