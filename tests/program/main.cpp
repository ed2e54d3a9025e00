// The program as the out-of-process tests run it: the same Main, with its message boxes written to the file
// that ZANTORO_TEST_MESSAGE_BOXES names ("title<TAB>icon<TAB>prompt" a line) and answered with OK at once.
// With ZANTORO_TEST_COMPOSITOR_REPORT it only writes the compositor its start chose to that file.
#include <QFile>
#include <QString>

#include "app/main_procedure.h"
#include "platform/application.h"
#include "platform/compositor.h"
#include "platform/testing/message_boxes.h"

int main(int argc, char** argv) {
    platform::Application application(argc, argv, app::kProgramName);
    // The compositor the start chose, for the tests of that choice: written, and the program ends.
    const QString compositor = qEnvironmentVariable("ZANTORO_TEST_COMPOSITOR_REPORT");
    if (!compositor.isEmpty()) {
        QFile file(compositor);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(platform::ActiveCompositor() == platform::Compositor::Software ? "software" : "opengl");
        return 0;
    }
    const QString path = qEnvironmentVariable("ZANTORO_TEST_MESSAGE_BOXES");
    if (!path.isEmpty()) {
        platform::seams::SetMessageBoxHook([path](const platform::MessageBoxCall& call) {
            QFile file(path);
            if (file.open(QIODevice::Append)) {
                file.write(QByteArray::fromStdString(call.title) + '\t' + QByteArray::number(call.icon) + '\t' +
                           QByteArray::fromStdString(call.prompt) + '\n');
            }
            return platform::vbOK;
        });
    }
    return app::Main();
}
