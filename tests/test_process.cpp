// The process: working-set trim, the single-instance lock across real processes, and the end of the session.
// The other processes are this test program again, running one of the Child tests below.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "platform/events.h"
#include "platform/form.h"
#include "platform/forms.h"
#include "platform/process.h"
#include "platform/window.h"

using namespace platform;

namespace {

constexpr const char* kLockName = "zantoro-test";

// Starts this program running only the named child test, with the lock directory and a mode.
class Child {
public:
    Child(const QString& test, const QString& lockDir, const QString& mode) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZANTORO_CHILD_LOCK_DIR"), lockDir);
        env.insert(QStringLiteral("ZANTORO_CHILD_MODE"), mode);
        env.insert(QStringLiteral("TMPDIR"), lockDir);  // what a child leaves behind goes with the directory
        process_.setProcessEnvironment(env);
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                               QStringLiteral("--gtest_filter=ProcessChild.DISABLED_") + test});
        process_.start();
    }
    ~Child() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits for the child's next line that starts with "child: " and returns the rest.
    std::string Line(int timeoutMs = 15000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith("child: ")) return line.mid(7).toStdString();
            }
            if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning && !process_.canReadLine())
                return "(ended)";
        }
        return "(timeout)";
    }
    bool Finish() { return process_.waitForFinished(15000); }
    void Kill() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    void Signal(int sig) { ::kill(static_cast<pid_t>(process_.processId()), sig); }
    QProcess& Process() { return process_; }

private:
    QProcess process_;
};

void Say(const std::string& text) {
    std::printf("child: %s\n", text.c_str());
    std::fflush(stdout);
}

bool InChild() { return !qEnvironmentVariableIsEmpty("ZANTORO_CHILD_MODE"); }
std::string Mode() { return qEnvironmentVariable("ZANTORO_CHILD_MODE").toStdString(); }

// --- the children

TEST(ProcessChild, DISABLED_Lock) {
    if (!InChild()) GTEST_SKIP();
    qputenv("XDG_DATA_HOME", qgetenv("ZANTORO_CHILD_LOCK_DIR"));
    qunsetenv("XDG_RUNTIME_DIR");  // the lock does not depend on it
    const LockResult result = TakeInstanceLock(kLockName);
    Say(result == LockResult::Taken ? "locked" : result == LockResult::HeldByAnother ? "running" : "no lock");
    if (result != LockResult::Taken) EndProgram(0);
    if (Mode() == "end") EndProgram(0);  // releases the lock
    if (Mode() == "crash") ::raise(SIGKILL);
    // "hold": keep the lock until the parent kills this process.
    for (;;) ::pause();
}

class EndSessionForm : public Form {
public:
    EndSessionForm() : Form(FormOptions{}) {}
};
WNDPROC g_prevEnd = nullptr;
LRESULT EndSessionProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_QUERYENDSESSION) Say(Mode() == "refuse" ? "asked, refusing" : "asked");
    if (m == WM_QUERYENDSESSION && Mode() == "refuse") return 0;
    return CallWindowProcA(g_prevEnd, h, m, w, l);
}

TEST(ProcessChild, DISABLED_Session) {
    if (!InChild()) GTEST_SKIP();
    EndSessionForm& form = Load<EndSessionForm>();
    g_prevEnd = SetWindowLongA(form.hWnd(), GWL_WNDPROC, &EndSessionProc);
    form.Show();
    Say("ready");
    RunMessageLoop();
}

// --- the tests

class InstanceLock : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Dir() const { return dir.path(); }
    // Beside the browser profiles of the data directory (<data>/<organisation>/<program>/browser).
    QString LockPath() const { return dir.path() + "/zantoro/zantoro/browser/" + kLockName + ".lock"; }
};

TEST_F(InstanceLock, HeldByARunningInstance) {
    Child holder("Lock", Dir(), "hold");
    ASSERT_EQ(holder.Line(), "locked");
    Child second("Lock", Dir(), "check");
    EXPECT_EQ(second.Line(), "running");
    EXPECT_TRUE(QFile::exists(LockPath()));
}

TEST_F(InstanceLock, ReleasedWhenTheProgramEnds) {
    Child first("Lock", Dir(), "end");
    ASSERT_EQ(first.Line(), "locked");
    ASSERT_TRUE(first.Finish());
    EXPECT_FALSE(QFile::exists(LockPath()));
    Child second("Lock", Dir(), "check");
    EXPECT_EQ(second.Line(), "locked");
}

TEST_F(InstanceLock, TakenOverFromACrashedInstance) {
    Child crashed("Lock", Dir(), "crash");
    ASSERT_EQ(crashed.Line(), "locked");
    ASSERT_TRUE(crashed.Finish());
    EXPECT_EQ(crashed.Process().exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFile::exists(LockPath()));  // left behind by the dead owner
    Child second("Lock", Dir(), "hold");
    EXPECT_EQ(second.Line(), "locked");
    // ...and the new owner's lock holds against the next one.
    Child third("Lock", Dir(), "check");
    EXPECT_EQ(third.Line(), "running");
}

TEST_F(InstanceLock, TakenOverWhenItsOwnersNumberNowBelongsToAnotherProgram) {
    // After a crash and a restart of the machine's programs the number in the lock can name a live process
    // that is no instance at all: here a sleep, in a lock that names this program.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(LockPath()).path()));
    {
        QFile lock(LockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(other.processId()) + '\n' +
                   QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
    }
    Child second("Lock", Dir(), "hold");
    EXPECT_EQ(second.Line(), "locked");
    Child third("Lock", Dir(), "check");
    EXPECT_EQ(third.Line(), "running");
    other.kill();
    other.waitForFinished();
}

TEST_F(InstanceLock, ThisProcessKeepsItsOwnLock) {
    qputenv("XDG_DATA_HOME", Dir().toUtf8());
    EXPECT_EQ(TakeInstanceLock(kLockName), LockResult::Taken);
    EXPECT_TRUE(QFile::exists(LockPath()));
    EXPECT_EQ(TakeInstanceLock(kLockName), LockResult::Taken);  // asking again is not another instance
    Child other("Lock", Dir(), "check");
    EXPECT_EQ(other.Line(), "running");
}

TEST(SessionEnd, TerminationAsksEveryFormAndEndsTheProgram) {
    for (int sig : {SIGTERM, SIGHUP}) {
        QTemporaryDir dir;
        Child child("Session", dir.path(), "end");
        ASSERT_EQ(child.Line(), "ready");
        child.Signal(sig);
        EXPECT_EQ(child.Line(), "asked");
        ASSERT_TRUE(child.Finish());
        EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.Process().exitCode(), 0);
    }
}

TEST(SessionEnd, AFormThatRefusesKeepsTheProgramRunning) {
    QTemporaryDir dir;
    Child child("Session", dir.path(), "refuse");
    ASSERT_EQ(child.Line(), "ready");
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Line(), "asked, refusing");
    EXPECT_FALSE(child.Process().waitForFinished(500));
    EXPECT_EQ(child.Process().state(), QProcess::Running);
}

TEST(WorkingSet, TrimsOnlyThisProcessWithMinusOne) {
    EXPECT_EQ(GetCurrentProcess(), -1);
    EXPECT_TRUE(SetProcessWorkingSetSize(GetCurrentProcess(), -1, -1));
    EXPECT_FALSE(SetProcessWorkingSetSize(1234, -1, -1));
}

}  // namespace
