// The floor: the least Qt WebEngine program that opens a maximised window on a page (argv[1]) and stays open.
// The benchmark harness measures it from outside exactly as it measures the program.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QWebEngineView view;
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.showMaximized();
    return app.exec();
}
