// The renderer seen at the previous start decides without a GL context of its own: making one before the
// first frame is what costs on a software renderer (llvmpipe loads LLVM; ~40 ms of Qt's start here).
#include "compositor_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kXcbGlIntegration = "QT_XCB_GL_INTEGRATION";
// The look at the renderer waits for the start-up's own work (the first page's load included) to be done.
constexpr int kRendererLookDelayMs = 3000;
// The program started again only to look at the renderer: it prints the answer after this prefix and ends.
constexpr const char* kLookOnlyVariable = "ZANTORO_LOOK_AT_RENDERER_ONLY";
constexpr const char* kAnswerPrefix = "renderer=";
constexpr int kLookTimeoutMs = 20000;

struct State {
    CompositorInputs inputs;
    CompositorChoice choice;
    bool setXcbGl = false;
    bool looked = false;
    QtMessageHandler previousHandler = nullptr;
};

State& Current() {
    static State state;
    return state;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// A change of the devices (a driver installed, a GPU added, the user let onto the render node) makes the
// renderer seen before stale.
std::string GpuDevices() {
    QStringList nodes;
    for (const QFileInfo& node : QDir(QStringLiteral("/dev/dri")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString driver =
            QFileInfo(QStringLiteral("/sys/class/drm/%1/device/driver").arg(node.fileName())).symLinkTarget();
        const bool open = ::access(QFile::encodeName(node.filePath()).constData(), R_OK | W_OK) == 0;
        nodes << node.fileName() + u':' + QFileInfo(driver).fileName() +
                     (open ? QStringLiteral(":rw") : QStringLiteral(":no"));
    }
    for (const QFileInfo& node : QDir(QStringLiteral("/dev")).entryInfoList({QStringLiteral("nvidia*")}, QDir::System))
        nodes << node.fileName();
    nodes.sort();
    return nodes.join(u',').toStdString();
}

// Each library by the file it resolves to, its size and time: a package update replaces the file. The drivers'
// folder changes whenever a driver is added, removed or replaced.
std::string GlLibraries() {
    const QDir dir(QLibraryInfo::path(QLibraryInfo::LibrariesPath));
    QStringList parts;
    for (const char* name : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLX_nvidia.so.0", "libEGL.so.1",
                             "libEGL_mesa.so.0", "libEGL_nvidia.so.0", "dri"}) {
        const QFileInfo file(dir.filePath(QString::fromLatin1(name)));
        if (!file.exists()) continue;
        const QFileInfo target(file.canonicalFilePath());
        parts << QStringLiteral("%1:%2:%3:%4")
                     .arg(QString::fromLatin1(name), target.fileName(),
                          QString::number(target.isDir() ? 0 : target.size()),
                          QString::number(target.lastModified().toSecsSinceEpoch()));
    }
    for (const char* name :
         {"LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE",
          "LIBGL_DRIVERS_PATH", "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "QT_XCB_GL_INTEGRATION",
          "QT_OPENGL", "LD_LIBRARY_PATH"}) {
        if (qEnvironmentVariableIsSet(name)) parts << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
    }
    return parts.join(u',').simplified().toStdString();
}

std::string DisplayKind(const DisplayEnvironment& environment) {
    const std::string named = Lower(environment.qpaPlatform.substr(0, environment.qpaPlatform.find(':')));
    if (!named.empty() && named != "xcb") return named;
    if (environment.display.empty()) return environment.waylandDisplay.empty() || !named.empty() ? "none" : "wayland";
    const std::string host = environment.display.substr(0, environment.display.rfind(':'));
    if (!host.empty() && host != "unix") return "x11-remote";
    return environment.waylandDisplay.empty() ? "x11" : "xwayland";
}

namespace {

QString CacheFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("renderer"));
}

// The line "key=value" of the cache, keyed; a cache of an older form, missing a key, is no cache.
void ReadCache(CompositorInputs& inputs) {
    QFile file(CacheFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    std::map<std::string, std::string> values;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0) values[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
    }
    for (const char* key : {"devices", "gl", "display", "renderer"})
        if (!values.count(key)) return;
    inputs.cached = true;
    inputs.cachedDevices = values["devices"];
    inputs.cachedGlLibraries = values["gl"];
    inputs.cachedDisplay = values["display"];
    inputs.cachedRenderer = values["renderer"];
    inputs.cachedAt = QString::fromStdString(values["seen"]).toLongLong();
    inputs.softwareAnswers = QString::fromStdString(values["software"]).toInt();
}

// What a look found, against the machine as this start saw it.
void WriteCache(const CompositorInputs& inputs, const QString& renderer) {
    const QString path = CacheFile();
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    const QByteArray seen = renderer.simplified().toUtf8();
    file.write("devices=" + QByteArray::fromStdString(inputs.devices) +
               "\ngl=" + QByteArray::fromStdString(inputs.glLibraries) +
               "\ndisplay=" + QByteArray::fromStdString(inputs.display) + "\nrenderer=" + seen +
               "\nseen=" + QByteArray::number(static_cast<qlonglong>(std::time(nullptr))) +
               "\nsoftware=" + QByteArray::number(SoftwareAnswersAfter(inputs, seen.toStdString())) + "\n");
    file.commit();
}

// OpenGL's renderer string from a context of its own, made and let go here: the shared one belongs to the
// browser's GPU thread. Empty when no context can be made current.
QString LookAtRenderer() {
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = text ? QString::fromUtf8(text) : QString();
    context.doneCurrent();
    return renderer;
}

// The software path has no OpenGL in this process: the program itself, started again to look and nothing else,
// says what a context would be. Only an answer it gave counts; a look cut short says nothing.
void LookInAnotherProcess() {
    auto* child = new QProcess(QCoreApplication::instance());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kLookOnlyVariable), QStringLiteral("1"));
    child->setProcessEnvironment(environment);
    child->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(child, &QProcess::finished, child, [child](int code, QProcess::ExitStatus status) {
        const QString answer = QString::fromUtf8(child->readAllStandardOutput()).trimmed();
        if (status == QProcess::NormalExit && code == 0 && answer.startsWith(QLatin1String(kAnswerPrefix)))
            WriteCache(Current().inputs, answer.mid(static_cast<qsizetype>(std::strlen(kAnswerPrefix))));
        child->deleteLater();
    });
    QTimer::singleShot(kLookTimeoutMs, child, [child] { child->kill(); });
    child->start(QCoreApplication::applicationFilePath(), {});
}

// Without GL the window system and the browser each say so once, as a warning: on this path that is the plan,
// not a fault, and a terminal shows only what went wrong.
void QuietWithoutGl(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    if (QtMessageHandler previous = Current().previousHandler) previous(type, context, message);
}

bool SameMachine(const CompositorInputs& inputs) {
    return inputs.cached && inputs.cachedDevices == inputs.devices && inputs.cachedGlLibraries == inputs.glLibraries &&
           inputs.cachedDisplay == inputs.display;
}

}  // namespace

bool IsSoftwareRenderer(const std::string& renderer) {
    const std::string name = Lower(renderer);
    if (name.find_first_not_of(" \t") == std::string::npos) return true;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

CompositorChoice ChooseCompositor(const CompositorInputs& inputs) {
    if (!inputs.userQuickBackend.empty()) {
        const bool software = Lower(inputs.userQuickBackend) == "software";
        return {software ? Compositor::Software : Compositor::OpenGL, !software};
    }
    const std::string forced = Lower(inputs.forced);
    if (forced == "software") return {Compositor::Software, false};
    if (forced == "opengl") return {Compositor::OpenGL, true};
    if (SameMachine(inputs)) {
        if (!IsSoftwareRenderer(inputs.cachedRenderer)) return {Compositor::OpenGL, true};
        const std::int64_t age = inputs.now - inputs.cachedAt;
        const bool trusted =
            inputs.softwareAnswers >= kTrustedSoftwareAnswers && age >= 0 && age < kSoftwareAnswerLifetimeSeconds;
        return {Compositor::Software, !trusted};
    }
    // Mesa without a GPU device renders in software; with one, the renderer is looked at after the first frame.
    return {inputs.devices.empty() ? Compositor::Software : Compositor::OpenGL, true};
}

int SoftwareAnswersAfter(const CompositorInputs& inputs, const std::string& renderer) {
    if (!IsSoftwareRenderer(renderer)) return 0;
    if (!SameMachine(inputs) || !IsSoftwareRenderer(inputs.cachedRenderer)) return 1;
    return std::min(inputs.softwareAnswers, kTrustedSoftwareAnswers) + 1;
}

Compositor ActiveCompositor() { return Current().choice.compositor; }

bool LookOnlyAsked() { return qEnvironmentVariableIsSet(kLookOnlyVariable); }

int LookOnly(std::vector<std::string> args) {
    qunsetenv(kLookOnlyVariable);
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    int count = static_cast<int>(args.size());
    QGuiApplication app(count, pointers.data());
    std::printf("%s%s\n", kAnswerPrefix, LookAtRenderer().simplified().toUtf8().constData());
    return 0;
}

void SetUpCompositor() {
    State& state = Current();
    CompositorInputs& inputs = state.inputs;
    inputs.userQuickBackend = Env("QT_QUICK_BACKEND");
    inputs.forced = Env("ZANTORO_COMPOSITOR");
    inputs.devices = GpuDevices();
    inputs.glLibraries = GlLibraries();
    inputs.display = DisplayKind({Env("QT_QPA_PLATFORM"), Env("WAYLAND_DISPLAY"), Env("DISPLAY")});
    inputs.now = std::time(nullptr);
    ReadCache(inputs);
    state.choice = ChooseCompositor(inputs);
    if (state.choice.compositor != Compositor::Software) return;
    // The user's own backend is Qt Quick's to read; only our choice is said here.
    if (inputs.userQuickBackend.empty()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!qEnvironmentVariableIsSet(kXcbGlIntegration)) {
        qputenv(kXcbGlIntegration, "none");
        state.setXcbGl = true;
    }
    state.previousHandler = qInstallMessageHandler(QuietWithoutGl);
}

void CompositorSetUpDone() {
    State& state = Current();
    if (!state.setXcbGl) return;
    qunsetenv(kXcbGlIntegration);
    state.setXcbGl = false;
}

void FirstFrameShown() {
    State& state = Current();
    if (state.looked || !state.choice.lookAgain) return;
    state.looked = true;
    QTimer::singleShot(kRendererLookDelayMs, [] {
        if (Current().choice.compositor == Compositor::OpenGL)
            WriteCache(Current().inputs, LookAtRenderer());
        else
            LookInAnotherProcess();
    });
}

}  // namespace platform
