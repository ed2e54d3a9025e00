// Two real processes of the program for the same user: the second refuses to start and the first runs on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/browser_probe.h"

namespace {

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZANTORO_ENTRY_URL", "about:blank");
    env.insert("ZANTORO_FLAG_URL", "about:blank");
    return env;
}

// Beside the browser profiles, which two instances must never share: <data>/<organisation>/<program>/browser.
QString ProfilesDirectory() { return qEnvironmentVariable("XDG_DATA_HOME") + "/zantoro/zantoro/browser"; }
QString LockPath() { return ProfilesDirectory() + "/zantoro.lock"; }

// Starts the program with env and waits for it to end; false when it ran on.
bool RunToItsEnd(QProcess& process, const QProcessEnvironment& env) {
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
    const bool ended = process.waitForFinished(20000);
    if (!ended) process.kill(), process.waitForFinished();
    return ended;
}

QString Boxes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(SingleInstance, SecondStartWarnsAndEndsWhileTheFirstKeepsRunning) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    ASSERT_TRUE(QFile::exists(program));
    QTemporaryDir scratch;
    const QString boxes = scratch.filePath("boxes.txt");

    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment());
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(probe::WaitUntil([&] { return QFile::exists(LockPath()); }, 20000))
        << "the first instance takes the lock";

    QProcess second;
    QProcessEnvironment env = ProgramEnvironment();
    env.insert("ZANTORO_TEST_MESSAGE_BOXES", boxes);
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QFile file(boxes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8("警告\t48\t已经有一个程序在运行！\n"));

    EXPECT_EQ(first.state(), QProcess::Running);
    // The lock lies beside the profile that the first instance uses.
    EXPECT_TRUE(probe::WaitUntil([&] { return QFileInfo(ProfilesDirectory() + "/zantoro").isDir(); }, 20000));
    first.terminate();  // the end of a session ends it at once
    EXPECT_TRUE(first.waitForFinished(20000));
}

// The runtime directory differs between two starts of one user (a terminal without a session, a desktop that
// sets its own): they share a browser profile all the same, and the second is refused.
TEST(SingleInstance, ASecondStartWithAnotherRuntimeDirectoryIsRefusedToo) {
    QTemporaryDir scratch;
    for (const char* sub : {"a", "b"}) QDir(scratch.path()).mkpath(sub);
    const struct {
        const char* what;
        QString first, second;  // empty: not set
    } rows[] = {
        {"two directories", scratch.filePath("a"), scratch.filePath("b")},
        {"set, then unset", scratch.filePath("a"), QString()},
        {"unset, then set", QString(), scratch.filePath("b")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto environment = [&](const QString& runtime) {
            QProcessEnvironment env = ProgramEnvironment();
            if (runtime.isEmpty())
                env.remove("XDG_RUNTIME_DIR");
            else
                env.insert("XDG_RUNTIME_DIR", runtime);
            return env;
        };
        QProcess first;
        first.setProcessEnvironment(environment(row.first));
        first.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(probe::WaitUntil([&] { return QFile::exists(LockPath()); }, 20000));

        const QString boxes = scratch.filePath("boxes.txt");
        QFile::remove(boxes);
        QProcessEnvironment secondEnv = environment(row.second);
        secondEnv.insert("ZANTORO_TEST_MESSAGE_BOXES", boxes);
        QProcess second;
        EXPECT_TRUE(RunToItsEnd(second, secondEnv)) << "it must not run";
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(Boxes(boxes), QString::fromUtf8("警告\t48\t已经有一个程序在运行！\n"));

        EXPECT_EQ(first.state(), QProcess::Running);
        first.terminate();
        EXPECT_TRUE(first.waitForFinished(20000));
        EXPECT_TRUE(probe::WaitUntil([&] { return !QFile::exists(LockPath()); }, 5000)) << "given back at the end";
    }
}

// Where the data directory cannot hold the lock (here a regular file stands in the place of the profiles'
// folder), the lock moves to a private directory of the user's cache, and a second start is still refused. With
// no place for a lock at all the program says why and ends rather than run unguarded.
TEST(SingleInstance, LockFallsBackToThePrivateCacheDirectoryOrTheProgramEnds) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath("data/zantoro/zantoro");
    QFile(scratch.filePath("data/zantoro/zantoro/browser")).open(QIODevice::WriteOnly);
    const QString notADirectory = scratch.filePath("cache-is-a-file");
    QFile(notADirectory).open(QIODevice::WriteOnly);
    QProcessEnvironment env = ProgramEnvironment();
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = scratch.filePath("cache/zantoro/zantoro.lock");
    ASSERT_TRUE(probe::WaitUntil([&] { return QFile::exists(lock); }, 20000)) << "the lock moves to the cache";
    // The user's alone: the owner's bits only (0x7000 in Qt's flags), none for the group or others.
    EXPECT_EQ(QFile::permissions(scratch.filePath("cache/zantoro")) & 0x7077, 0x7000);

    const struct {
        const char* what;
        QString cache;
        int exitCode;
        QString box;
    } starts[] = {
        {"second start", scratch.filePath("cache"), 0, QString::fromUtf8("警告\t48\t已经有一个程序在运行！\n")},
        {"no place for a lock", notADirectory, 1, QString::fromUtf8("警告\t48\t无法确认是否已有程序在运行")},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        const QString boxes = scratch.filePath("boxes.txt");
        QFile::remove(boxes);
        QProcess second;
        QProcessEnvironment secondEnv = env;
        secondEnv.insert("XDG_CACHE_HOME", start.cache);
        secondEnv.insert("ZANTORO_TEST_MESSAGE_BOXES", boxes);
        second.setProcessEnvironment(secondEnv);
        second.start(program, {});
        const bool ended = second.waitForFinished(20000);
        if (!ended) second.kill(), second.waitForFinished();
        EXPECT_TRUE(ended) << "it must not run";
        EXPECT_EQ(second.exitCode(), start.exitCode);
        QFile file(boxes);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith(start.box));
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    EXPECT_TRUE(first.waitForFinished(20000));
}

}  // namespace
