// What the real program prints to a terminal: its version, its help, the argument it does not take with the use
// line (before any window), nothing on a normal start, and still a real error; what root is told.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <utility>

#include "app/command_line.h"
#include "app/main_procedure.h"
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

    const std::pair<QStringList, std::string> refusals[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"-platform"}, "Missing value after '-platform'."},
        {{"a", "b"}, "Unexpected argument 'a'."},
    };
    for (const auto& [args, why] : refusals) {
        const Outcome refused = RunToEnd(args, NoWindowSystem());
        EXPECT_EQ(refused.exitCode, 2) << args.join(' ').toStdString() << ": " << refused.err;
        EXPECT_EQ(refused.err, "zantoro: " + why + "\n" + app::UsageLine()) << args.join(' ').toStdString();
        EXPECT_EQ(refused.out, "");
    }
}

TEST(ProgramOutput, RealErrorStillPrints) {
    const Outcome broken = RunToEnd({}, NoWindowSystem());
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.err.find("no-such-platform"), std::string::npos) << broken.err;
}

// Runs the program on a local entry page, headless, until the page has been asked for and had time to show,
// then ends it as the session does; returns what it printed.
Outcome NormalRun(const fixture::Site& site, const QProcessEnvironment& env, const QString& program = kProgram) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, {});
    Outcome run;
    if (!process.waitForStarted()) return run;
    auto asked = [&] {
        for (const std::string& r : site.Requests())
            if (r == "/login.html") return true;
        return false;
    };
    EXPECT_TRUE(probe::WaitUntil(asked, 30000)) << "the entry page was never requested";
    probe::ProcessEventsFor(3000);
    EXPECT_EQ(process.state(), QProcess::Running);
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(20000));
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The environment of a start from a desktop's terminal, in throw-away folders, on the fixture site. As root
// the browser runs unsandboxed through Chromium's own switch, as scripts/run starts it.
QProcessEnvironment DesktopEnvironment(const QTemporaryDir& scratch, const fixture::Site& site) {
    for (const char* sub : {"data", "cache", "config", "runtime", "drive_c"}) EXPECT_TRUE(QDir(scratch.path()).mkpath(sub));
    QFile::setPermissions(scratch.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    env.remove("QTWEBENGINE_DISABLE_SANDBOX");
    if (::geteuid() == 0) env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_CACHE_HOME", scratch.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", scratch.filePath("runtime"));
    env.insert("ZANTORO_DRIVE_C", scratch.filePath("drive_c"));
    env.insert("ZANTORO_ENTRY_URL", QString::fromStdString(site.Http("/login.html")));
    env.insert("ZANTORO_SITE_HOSTS", "127.0.0.1");
    env.insert("ZANTORO_FLAG_URL", QString::fromStdString(site.Http("/flag")));
    env.insert("ZANTORO_NOTICE_URL", QString::fromStdString(site.Http("/notice.html")));
    return env;
}

// Not the browser's description of its graphics and its start-up parameters, not the pages' console, not Qt's
// notices for a session without a runtime folder (a root shell has none) or for a sandbox turned off. (The
// headless platform has complaints of its own that a desktop never shows, so this looks for these lines.)
TEST(ProgramOutput, NormalStartPrintsNothing) {
    fixture::Site site;
    QTemporaryDir scratch;
    const QProcessEnvironment desktop = DesktopEnvironment(scratch, site);
    QProcessEnvironment noRuntime = desktop;
    noRuntime.remove("XDG_RUNTIME_DIR");
    for (const auto& [name, env] : {std::pair{"a desktop session", desktop}, std::pair{"no XDG_RUNTIME_DIR", noRuntime}}) {
        const Outcome run = NormalRun(site, env);
        EXPECT_EQ(run.out, "") << name;
        for (const char* dump : {"qt.webenginecontext", "GL Type", "Init Parameters", "browser-subprocess-path", "js:",
                                 "QStandardPaths", "XDG_RUNTIME_DIR", "Sandboxing disabled", "Fontconfig"})
            EXPECT_EQ(run.err.find(dump), std::string::npos) << name << ": " << dump << " in:\n" << run.err;
    }
}

// As root, with the sandbox left on, the program says in its own words why it will not run and what to do,
// before any window or browser, and ends.
TEST(ProgramOutput, RootIsToldWhyNotAndWhatToDo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    fixture::Site site;
    QTemporaryDir scratch;
    QProcessEnvironment env = DesktopEnvironment(scratch, site);
    env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    const QString boxes = scratch.filePath("boxes.txt");
    env.insert("ZANTORO_TEST_MESSAGE_BOXES", boxes);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZANTORO_BINARY_DIR "/zantoro_test_program"), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 1);
    QFile file(boxes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no message box";
    const std::string shown = file.readAll().toStdString();
    EXPECT_EQ(shown, "Zantoro\t48\t" + std::string(app::kRootRefusal) + "\n");
    for (const char* part : {"root", "沙箱", "普通用户", "sudo"}) EXPECT_NE(shown.find(part), std::string::npos) << part;
    EXPECT_TRUE(site.Requests().empty()) << "no page was asked for";
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

}  // namespace
