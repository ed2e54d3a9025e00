// What the real program prints to a terminal: its version, its help, the argument it does not take with the use
// line (before any window), nothing on a normal start (as root without the browser's sandbox, and as an ordinary
// user with it), and still a real error; what root is told.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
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

// Started where there is no window system at all (a console, an ssh login): one line, exit code 1, instead of
// Qt's abort.
TEST(ProgramOutput, NoDisplayIsOneLineAndExitCodeOne) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    for (const QStringList& args : {QStringList{}, QStringList{"-platform", "xcb"}}) {
        const Outcome run = RunToEnd(args, env);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString() << ": " << run.err;
        EXPECT_EQ(run.err, app::kNoGraphicalSession);
        EXPECT_EQ(run.out, "");
    }
}

TEST(ProgramOutput, RealErrorStillPrints) {
    const Outcome broken = RunToEnd({}, NoWindowSystem());
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.err.find("no-such-platform"), std::string::npos) << broken.err;
}

// Runs the program on a local entry page, headless, until the page has been asked for and had time to show,
// then ends it as the session does; returns what it printed.
// With a wrapper (setpriv's arguments), it runs as the user those name.
Outcome NormalRun(const fixture::Site& site, const QProcessEnvironment& env, const QString& program = kProgram,
                  const QStringList& wrapper = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (wrapper.isEmpty())
        process.start(program, {});
    else
        process.start(QStringLiteral("setpriv"), wrapper + QStringList{program});
    Outcome run;
    if (!process.waitForStarted()) return run;
    auto asked = [&] {
        for (const std::string& r : site.Requests())
            if (r == "/fixed_route/login.html") return true;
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
    for (const char* sub : {"data", "cache", "config", "runtime", "drive_c"})
        EXPECT_TRUE(QDir(scratch.path()).mkpath(sub));
    QFile::setPermissions(scratch.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
    env.insert("ZANTORO_ENTRY_URL", QString::fromStdString(site.Http("/fixed_route/login.html")));
    env.insert("ZANTORO_SITE_HOSTS", "127.0.0.1");
    env.insert("ZANTORO_FLAG_URL", QString::fromStdString(site.Http("/flag")));
    env.insert("ZANTORO_NOTICE_URL", QString::fromStdString(site.Http("/notice.html")));
    return env;
}

// A server address where nothing answers: a maker's page that cannot be reached.
QString Unreachable(const char* path) {
    QTcpServer probePort;
    EXPECT_TRUE(probePort.listen(QHostAddress::LocalHost, 0));
    return QStringLiteral("http://127.0.0.1:%1%2").arg(probePort.serverPort()).arg(QLatin1String(path));
}

// The notices a normal start must not print (see NormalStartPrintsNothing).
void ExpectQuiet(const Outcome& run, const std::string& name) {
    EXPECT_EQ(run.out, "") << name;
    for (const char* dump : {"qt.webenginecontext", "GL Type", "Init Parameters", "browser-subprocess-path",
                             "js:", "QStandardPaths", "XDG_RUNTIME_DIR", "Sandboxing disabled", "Fontconfig"})
        EXPECT_EQ(run.err.find(dump), std::string::npos) << name << ": " << dump << " in:\n" << run.err;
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
    for (const auto& [name, env] :
         {std::pair{"a desktop session", desktop}, std::pair{"no XDG_RUNTIME_DIR", noRuntime}})
        ExpectQuiet(NormalRun(site, env), name);
}

// The user the ordinary-user runs are made as, when the tests run as root (CI): a system account without a login,
// made the first time. Nullopt when it cannot be had.
std::optional<std::pair<uid_t, gid_t>> OrdinaryUser() {
    constexpr const char* kName = "zantoro-test";
    if (!::getpwnam(kName)) {
        QProcess add;
        add.start(QStringLiteral("useradd"), {"--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                                              "/usr/sbin/nologin", kName});
        if (!add.waitForFinished(30000) || add.exitCode() != 0) return std::nullopt;
    }
    const passwd* user = ::getpwnam(kName);
    if (!user) return std::nullopt;
    return std::pair{user->pw_uid, user->pw_gid};
}

// A start as an ordinary user, the browser's sandbox on, in folders of that user's own: the maker's pages not
// answering, and a build that has none, print nothing either. (Chromium's sandboxed renderer may not open the
// system's font configuration: a page of the browser's own drawn there printed a fontconfig error.)
TEST(ProgramOutput, NormalStartAsAnOrdinaryUserWithTheSandboxPrintsNothing) {
    fixture::Site site;
    QTemporaryDir scratch;
    QProcessEnvironment desktop = DesktopEnvironment(scratch, site);
    desktop.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    desktop.remove("QTWEBENGINE_DISABLE_SANDBOX");
    QString program = kProgram;
    QStringList wrapper;
    if (::geteuid() == 0) {
        const auto user = OrdinaryUser();
        ASSERT_TRUE(user) << "no ordinary user could be made";
        // The user's own copy of the program and folders: the build tree may lie where only root can reach.
        program = scratch.filePath("zantoro");
        ASSERT_TRUE(QFile::copy(kProgram, program));
        desktop.insert("HOME", scratch.path());
        for (const QString& path :
             {scratch.path(), program, scratch.filePath("data"), scratch.filePath("cache"), scratch.filePath("config"),
              scratch.filePath("runtime"), scratch.filePath("drive_c")})
            ASSERT_EQ(::chown(path.toLocal8Bit().constData(), user->first, user->second), 0) << path.toStdString();
        wrapper = {QStringLiteral("--reuid=%1").arg(user->first), QStringLiteral("--regid=%1").arg(user->second),
                   "--clear-groups", "--"};
    }
    QProcessEnvironment unreachable = desktop;
    unreachable.insert("ZANTORO_FLAG_URL", Unreachable("/flag"));
    QProcessEnvironment unset = desktop;
    for (const char* name : {"ZANTORO_FLAG_URL", "ZANTORO_NOTICE_URL", "ZANTORO_UPDATE_URL"}) unset.remove(name);
    for (const auto& [name, env] : {std::pair{"a flag page that cannot be reached", unreachable},
                                    std::pair{"no maker's addresses in the environment", unset}})
        ExpectQuiet(NormalRun(site, env, program, wrapper), name);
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
    for (const char* part : {"root", "沙箱", "普通用户", "sudo"})
        EXPECT_NE(shown.find(part), std::string::npos) << part;
    EXPECT_TRUE(site.Requests().empty()) << "no page was asked for";
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

}  // namespace
