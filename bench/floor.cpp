// The floor: the least Qt WebEngine program that opens a maximised window on a page (argv[1]) and stays open.
// A page's new window opens in a new maximised view, as a bare browser's would; closing it, by its close box or
// by its page's window.close(), deletes it. The benchmark harness measures it from outside exactly as it
// measures the program.
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override {
        auto* view = new QWebEngineView;
        view->setAttribute(Qt::WA_DeleteOnClose);
        auto* page = new Page(profile(), view);
        view->setPage(page);
        QObject::connect(page, &QWebEnginePage::windowCloseRequested, view, &QWidget::close);
        // A script's window.open() without a size gives the view none: it would map at 0x0.
        view->resize(view->screen()->availableSize());
        view->showMaximized();
        return page;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QWebEngineView view;
    view.setPage(new Page(QWebEngineProfile::defaultProfile(), &view));
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.showMaximized();
    return app.exec();
}
