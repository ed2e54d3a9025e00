// What the real program prints to a terminal: its version, its help, the use line for an argument it does not
// take (before any window), nothing on a normal start, and still a real error.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/command_line.h"
#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

namespace {

const QString kProgram = QStringLiteral(ZANTORO_BINARY_DIR "/zantoro");

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// A platform plugin that does not exist: a program that got as far as its application object, let alone a
// window, would fail on it instead of answering.
QProcessEnvironment NoWindowSystem() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    return env;
}

Outcome RunToEnd(const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(kProgram, args);
    Outcome run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

TEST(ProgramOutput, VersionHelpAndRefusedArgumentsAnswerWithoutAWindow) {
    ASSERT_TRUE(QFile::exists(kProgram));
    const Outcome version = RunToEnd({"--version"}, NoWindowSystem());
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "Zantoro " ZANTORO_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const Outcome help = RunToEnd({"--help"}, NoWindowSystem());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind(app::UsageLine(), 0), 0u) << help.out;
    EXPECT_NE(help.out.find("ZANTORO_ENTRY_URL"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    for (const QStringList& args : {QStringList{"--bogus"}, QStringList{"-platform"}, QStringList{"a", "b"}}) {
        const Outcome refused = RunToEnd(args, NoWindowSystem());
        EXPECT_EQ(refused.exitCode, 2) << args.join(' ').toStdString() << ": " << refused.err;
        EXPECT_EQ(refused.err, app::UsageLine()) << args.join(' ').toStdString();
        EXPECT_EQ(refused.out, "");
    }
}

TEST(ProgramOutput, RealErrorStillPrints) {
    const Outcome broken = RunToEnd({}, NoWindowSystem());
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.err.find("no-such-platform"), std::string::npos) << broken.err;
}

// A normal start on a local entry page, headless, until the page has been asked for and had time to show.
TEST(ProgramOutput, NormalStartPrintsNothing) {
    fixture::Site site;
    QTemporaryDir scratch;
    for (const char* sub : {"data", "cache", "config", "runtime", "drive_c"}) ASSERT_TRUE(QDir(scratch.path()).mkpath(sub));
    QFile::setPermissions(scratch.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
    env.insert("ZANTORO_DRIVE_C", scratch.filePath("drive_c"));
    env.insert("ZANTORO_ENTRY_URL", QString::fromStdString(site.Http("/login.html")));
    env.insert("ZANTORO_SITE_HOSTS", "127.0.0.1");
    env.insert("ZANTORO_FLAG_URL", QString::fromStdString(site.Http("/flag")));
    env.insert("ZANTORO_NOTICE_URL", QString::fromStdString(site.Http("/notice.html")));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(kProgram, {});
    ASSERT_TRUE(program.waitForStarted());
    auto asked = [&] {
        for (const std::string& r : site.Requests())
            if (r == "/login.html") return true;
        return false;
    };
    EXPECT_TRUE(probe::WaitUntil(asked, 30000)) << "the entry page was never requested";
    probe::ProcessEventsFor(3000);
    EXPECT_EQ(program.state(), QProcess::Running);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(20000));

    const std::string out = program.readAllStandardOutput().toStdString();
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_EQ(out, "");
    // The browser's description of its graphics and its start-up parameters, and the pages' console.
    for (const char* dump : {"qt.webenginecontext", "GL Type", "Init Parameters", "browser-subprocess-path", "js:"})
        EXPECT_EQ(err.find(dump), std::string::npos) << dump << " in:\n" << err;
}

}  // namespace
