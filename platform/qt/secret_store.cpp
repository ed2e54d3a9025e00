#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace platform {

namespace {

// Jobs started and not yet finished. QtKeychain runs its jobs one after another, so a job the store never
// answers would hold every later one behind it; and the job must live until it ends, since the store's
// answer is delivered to it.
int g_pendingJobs = 0;

struct Outcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString data;
};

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

// Starts the job and waits for it at most timeLimit in an event loop of its own that lets no input through.
// An unfinished job is left to end by itself (it deletes itself then); its late answer goes nowhere.
Outcome Run(QKeychain::Job* job, std::chrono::milliseconds timeLimit) {
    const auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    ++g_pendingJobs;
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job* done) {
        --g_pendingJobs;
        outcome->finished = true;
        outcome->error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) outcome->data = read->textData();
        if (waiting) waiting->quit();
    });
    QTimer::singleShot(timeLimit, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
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

QString Service() { return QCoreApplication::applicationName(); }

template <class Job>
Job* NewJob(const std::string& key) {
    auto* job = new Job(Service());
    job->setAutoDelete(true);
    job->setKey(QString::fromStdString(key));
    return job;
}

}  // namespace

SecretRead ReadSecret(const std::string& key, std::chrono::milliseconds timeLimit) {
    SecretStatus refused{};
    if (!MayStart(refused)) return {refused, {}};
    const Outcome outcome = Run(NewJob<QKeychain::ReadPasswordJob>(key), timeLimit);
    if (!outcome.finished) return {SecretStatus::TimedOut, {}};
    const SecretStatus status = StatusOf(outcome.error);
    return {status, status == SecretStatus::Ok ? outcome.data.toStdString() : std::string()};
}

SecretStatus WriteSecret(const std::string& key, const std::string& secret, std::chrono::milliseconds timeLimit) {
    SecretStatus refused{};
    if (!MayStart(refused)) return refused;
    auto* job = NewJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(QString::fromStdString(secret));
    const Outcome outcome = Run(job, timeLimit);
    return outcome.finished ? StatusOf(outcome.error) : SecretStatus::TimedOut;
}

SecretStatus DeleteSecret(const std::string& key, std::chrono::milliseconds timeLimit) {
    SecretStatus refused{};
    if (!MayStart(refused)) return refused;
    const Outcome outcome = Run(NewJob<QKeychain::DeletePasswordJob>(key), timeLimit);
    if (!outcome.finished) return SecretStatus::TimedOut;
    const SecretStatus status = StatusOf(outcome.error);
    return status == SecretStatus::NotFound ? SecretStatus::Ok : status;
}

}  // namespace platform
