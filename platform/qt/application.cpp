#include "platform/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <cstdlib>

#include "browser/engine_work_p.h"
#include "compositor_p.h"
#include "known_notices_p.h"
#include "process_p.h"
#include "trace_p.h"

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The arguments Qt is started with: the user's and the session's platform choice.
std::vector<std::string> QtArguments(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    const std::vector<std::string> given(args.begin() + (args.empty() ? 0 : 1), args.end());
    const std::string platform = DefaultPlatform(CurrentSession(), given);
    if (!platform.empty()) args.insert(args.end(), {"-platform", platform});
    return args;
}

// The browser's own pages (a page that cannot be reached, say) in Chinese, whatever the system's locale. The
// browser takes its language only from this variable; flags the user set there come after and win.
void UseChineseBrowserPages() {
    const std::string given = Env("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray::fromStdString("--lang=zh-CN" + (given.empty() ? "" : " " + given)));
}

}  // namespace

struct Application::Impl {
    Impl(int argc, char** argv) : args(QtArguments(argc, argv)) {
        for (std::string& arg : args) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        count = static_cast<int>(args.size());
        app = std::make_unique<QApplication>(count, pointers.data());
    }
    // QApplication keeps the count and the vector it was given for its whole life.
    std::vector<std::string> args;
    std::vector<char*> pointers;
    int count = 0;
    std::unique_ptr<QApplication> app;
    QTranslator qtTexts;
    QTranslator browserTexts;
};

namespace {

// The browser's own prompts (a page's alert, its context menu) and their standard buttons in Chinese, as the
// program and the site speak it. Missing translations leave Qt's English.
void LoadChineseTranslations(QTranslator& qtTexts, QTranslator& browserTexts) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"), dir)) QCoreApplication::installTranslator(&qtTexts);
    if (browserTexts.load(QStringLiteral("qtwebengine_zh_CN"), dir)) QCoreApplication::installTranslator(&browserTexts);
}

// The forms ask for "宋体"; where it is missing, Chinese text must still show in a CJK face, not as boxes.
void SubstituteChineseFonts() {
    const QStringList families = QFontDatabase::families();
    QStringList cjk;
    for (const char* candidate :
         {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UMing CN", "Droid Sans Fallback"}) {
        if (families.contains(QString::fromUtf8(candidate))) cjk << QString::fromUtf8(candidate);
    }
    if (cjk.isEmpty()) return;
    for (const char* name : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
}

}  // namespace

Application::Application(int& argc, char** argv, const std::string& programName) {
    if (LookOnlyAsked()) std::exit(LookOnly(QtArguments(argc, argv)));
    DropKnownNotices();  // before the QApplication, whose start already asks for the runtime folder
    // Qt WebEngine describes its graphics set-up on every start; a terminal shows only what went wrong.
    // QT_LOGGING_RULES still overrides this.
    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.webenginecontext.debug=false\n"
                       "qt.webenginecontext.info=false\n"
                       "js=false"));
    UseChineseBrowserPages();
    if (const std::string timing = Env("ZANTORO_TIMING_LOG"); !timing.empty()) StartTimingLog(timing);
    QCoreApplication::setOrganizationName(QString::fromStdString(programName));
    QCoreApplication::setApplicationName(QString::fromStdString(programName));
    SetUpCompositor();  // after the names: the renderer seen before is kept in the program's cache folder
    // The browser's GPU thread shares the windows' OpenGL; without OpenGL there is nothing to share.
    if (ActiveCompositor() == Compositor::OpenGL) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    d_ = std::make_unique<Impl>(argc, argv);
    CompositorSetUpDone();
    WatchForEngineQueue();
    // Forms end the program through the message loop; hiding the last visible one must not.
    QApplication::setQuitOnLastWindowClosed(false);
    SubstituteChineseFonts();
    LoadChineseTranslations(d_->qtTexts, d_->browserTexts);
}

// The program's end through the message loop (退出, or the last window's close without a notification area): the
// next start finds no lock file, rather than one it has to take over.
Application::~Application() { ReleaseInstanceLock(); }

std::string DefaultPlatform(const SessionEnvironment& session, const std::vector<std::string>& args) {
    for (const std::string& arg : args)
        if (arg == "-platform" || arg == "--platform") return {};
    if (!session.qpaPlatform.empty()) return {};
    const bool wayland = !session.waylandDisplay.empty() || session.sessionType == "wayland";
    // Without DISPLAY there is no XWayland to go through, and Qt's own choice is the only one that can work.
    if (wayland && !session.display.empty()) return "xcb";
    return {};
}

bool NoWindowSystem(const SessionEnvironment& session, const std::vector<std::string>& args) {
    std::string named = session.qpaPlatform;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "-platform" || args[i] == "--platform") named = args[i + 1];
    if (named.empty()) return session.display.empty() && session.waylandDisplay.empty();
    // "xcb:option=value" is xcb too.
    return named.substr(0, named.find(':')) == "xcb" && session.display.empty();
}

SessionEnvironment CurrentSession() {
    return {Env("QT_QPA_PLATFORM"), Env("WAYLAND_DISPLAY"), Env("XDG_SESSION_TYPE"), Env("DISPLAY")};
}

}  // namespace platform
