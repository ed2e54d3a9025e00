#include "platform/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {}
    QApplication app;
};

namespace {

// The forms ask for "宋体"; where it is missing, Chinese text must still show in a CJK face, not as boxes.
void SubstituteChineseFonts() {
    const QStringList families = QFontDatabase::families();
    QStringList cjk;
    for (const char* candidate : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC", "AR PL UMing CN",
                                  "Droid Sans Fallback"}) {
        if (families.contains(QString::fromUtf8(candidate))) cjk << QString::fromUtf8(candidate);
    }
    if (cjk.isEmpty()) return;
    for (const char* name : {"宋体", "SimSun", "新宋体", "NSimSun"}) QFont::insertSubstitutions(QString::fromUtf8(name), cjk);
}

}  // namespace

Application::Application(int& argc, char** argv, const std::string& programName) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QString::fromStdString(programName));
    QCoreApplication::setApplicationName(QString::fromStdString(programName));
    d_ = std::make_unique<Impl>(argc, argv);
    // Forms end the program through the message loop; hiding the last visible one must not.
    QApplication::setQuitOnLastWindowClosed(false);
    SubstituteChineseFonts();
}

Application::~Application() = default;

}  // namespace platform
