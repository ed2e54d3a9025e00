// The renderer seen at the previous start decides without a GL context of its own: making one before the
// first frame is what costs on a software renderer (llvmpipe loads LLVM; ~40 ms of Qt's start here).
#include "compositor_setup_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kXcbGlIntegration = "QT_XCB_GL_INTEGRATION";
// The look at the renderer waits for the start-up's own work (the first page's load included) to be done.
constexpr int kRendererLookDelayMs = 3000;

struct State {
    Compositor active = Compositor::OpenGL;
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
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// A change of the devices (a driver installed, a GPU added) makes the renderer seen before stale.
std::string GpuDevices() {
    QStringList nodes;
    for (const QFileInfo& node : QDir(QStringLiteral("/dev/dri")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString driver =
            QFileInfo(QStringLiteral("/sys/class/drm/%1/device/driver").arg(node.fileName())).symLinkTarget();
        nodes << node.fileName() + u':' + QFileInfo(driver).fileName();
    }
    for (const QFileInfo& node : QDir(QStringLiteral("/dev")).entryInfoList({QStringLiteral("nvidia*")}, QDir::System))
        nodes << node.fileName();
    nodes.sort();
    return nodes.join(u',').toStdString();
}

namespace {

QString CacheFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("renderer"));
}

void ReadCache(CompositorInputs& inputs) {
    QFile file(CacheFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    bool devices = false, renderer = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u"devices=")) {
            inputs.cachedDevices = line.mid(8).toStdString();
            devices = true;
        } else if (line.startsWith(u"renderer=")) {
            inputs.cachedRenderer = line.mid(9).toStdString();
            renderer = true;
        }
    }
    inputs.cached = devices && renderer;
}

void WriteCache(const std::string& devices, const QString& renderer) {
    const QString path = CacheFile();
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    file.write("devices=" + QByteArray::fromStdString(devices) + "\nrenderer=" + renderer.simplified().toUtf8() + "\n");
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

// Without GL the window system and the browser each say so once, as a warning: on this path that is the plan,
// not a fault, and a terminal shows only what went wrong.
void QuietWithoutGl(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    if (QtMessageHandler previous = Current().previousHandler) previous(type, context, message);
}

}  // namespace

bool IsSoftwareRenderer(const std::string& renderer) {
    const std::string name = Lower(renderer);
    if (name.find_first_not_of(" \t") == std::string::npos) return true;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

Compositor ChooseCompositor(const CompositorInputs& inputs) {
    if (!inputs.userQuickBackend.empty())
        return Lower(inputs.userQuickBackend) == "software" ? Compositor::Software : Compositor::OpenGL;
    const std::string forced = Lower(inputs.forced);
    if (forced == "software") return Compositor::Software;
    if (forced == "opengl") return Compositor::OpenGL;
    if (inputs.cached && inputs.cachedDevices == inputs.devices)
        return IsSoftwareRenderer(inputs.cachedRenderer) ? Compositor::Software : Compositor::OpenGL;
    // Mesa without a GPU device renders in software; with one, the renderer is looked at after the first frame.
    return inputs.devices.empty() ? Compositor::Software : Compositor::OpenGL;
}

Compositor ActiveCompositor() { return Current().active; }

void SetUpCompositor() {
    CompositorInputs inputs;
    inputs.userQuickBackend = Env("QT_QUICK_BACKEND");
    inputs.forced = Env("ZANTORO_COMPOSITOR");
    inputs.devices = GpuDevices();
    ReadCache(inputs);
    State& state = Current();
    state.active = ChooseCompositor(inputs);
    if (state.active != Compositor::Software) return;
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
    if (state.looked || state.active != Compositor::OpenGL) return;
    state.looked = true;
    QTimer::singleShot(kRendererLookDelayMs, [] { WriteCache(GpuDevices(), LookAtRenderer()); });
}

}  // namespace platform
