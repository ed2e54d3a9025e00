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

}  // namespace
