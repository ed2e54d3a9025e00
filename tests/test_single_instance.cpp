// Two real processes of the program for the same user: the second refuses to start and the first runs on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

TEST(SingleInstance, SecondStartWarnsAndEndsWhileTheFirstKeepsRunning) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    ASSERT_TRUE(QFile::exists(program));
    QTemporaryDir scratch;
    const QString boxes = scratch.filePath("boxes.txt");

    QProcess first;
    first.setProcessEnvironment(ProgramEnvironment());
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/zantoro.lock";
    ASSERT_TRUE(probe::WaitUntil([&] { return QFile::exists(lock); }, 20000)) << "the first instance takes the lock";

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
    first.terminate();  // the end of a session ends it at once
    EXPECT_TRUE(first.waitForFinished(20000));
}

// Where the runtime directory cannot hold the lock (here a regular file stands in its place), the lock moves to
// a private directory of the user's cache, and a second start is still refused. With no place for a lock at all
// the program says why and ends rather than run unguarded.
TEST(SingleInstance, LockFallsBackToThePrivateCacheDirectoryOrTheProgramEnds) {
    const QString program = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program");
    QTemporaryDir scratch;
    const QString notADirectory = scratch.filePath("runtime-is-a-file");
    QFile(notADirectory).open(QIODevice::WriteOnly);
    QProcessEnvironment env = ProgramEnvironment();
    env.insert("XDG_RUNTIME_DIR", notADirectory);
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
