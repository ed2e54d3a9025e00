// The pop-up stall looked for with nothing of the program's own: one QWebEngineView on a page with a target=_blank
// link, createWindow answered with a new view, the link clicked ten times (posted to the view's input widget, or
// through the X server with xdotool), each pop-up closed before the next click. A small server of its own stamps
// when the opener's mousedown reached the page and when each pop-up's page was asked for, so that input held back
// shows as a late mousedown and a late request. Prints one line per click: "click N down_ms=.. requested_ms=..".
//
//   popup_repro [--close hide|delete] [--clicks N] [--wait MS] [--input posted|x]
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <map>
#include <vector>

namespace {

QElapsedTimer g_clock;

const char kOpener[] =
    "<!DOCTYPE html><title>opener</title><body style='margin:0'>"
    "<a id=open href='/popup' target=_blank style='display:block;width:400px;height:100px;background:#ddf'>open</a>"
    "<script>document.getElementById('open').addEventListener('mousedown', function () {"
    " new Image().src = '/down?' + Math.random(); });"
    "var n = 0; document.getElementById('open').addEventListener('click', function (e) {"
    " e.target.href = '/popup?' + (n++); });</script></body>";
const char kPopup[] = "<!DOCTYPE html><title>pop-up</title><body style='background:#8cf'><h1>pop-up</h1></body>";

// Path (without query) -> times it was asked for, ms since start.
std::map<QByteArray, std::vector<qint64>> g_requests;

void Serve(QTcpServer& server) {
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray head = socket->readAll();
                const QByteArray target = head.split(' ').value(1);
                const QByteArray path = target.split('?').value(0);
                g_requests[path].push_back(g_clock.elapsed());
                const QByteArray body = path == "/" ? QByteArray(kOpener) : path == "/popup" ? QByteArray(kPopup) : "";
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool g_deleteOnClose = false;
std::vector<QPointer<QWebEngineView>> g_popups;

class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override {
        auto* view = new QWebEngineView;
        auto* page = new Page(profile(), view);
        view->setPage(page);
        if (g_deleteOnClose) view->setAttribute(Qt::WA_DeleteOnClose);
        view->resize(800, 600);
        view->show();
        g_popups.push_back(view);
        return page;
    }
};

void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <class F>
bool WaitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool g_xdotool = false;

void Click(QWebEngineView& view, QPoint at) {
    QWidget* input = view.focusProxy();
    if (g_xdotool) {
        // A real click through the X server, as a person's would arrive.
        const QPoint global = input->mapToGlobal(at);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
        return;
    }
    const QPointF global = input->mapToGlobal(at);
    QCoreApplication::postEvent(
        input, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        input, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    int clicks = 10, waitMs = 30000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray key = argv[i], value = argv[i + 1];
        if (key == "--close")
            g_deleteOnClose = value == "delete";
        else if (key == "--clicks")
            clicks = value.toInt();
        else if (key == "--wait")
            waitMs = value.toInt();
        else if (key == "--input")
            g_xdotool = value == "x";
    }
    g_clock.start();
    QTcpServer server;
    Serve(server);
    if (!server.listen(QHostAddress::LocalHost)) return 1;

    QWebEngineProfile profile;
    QWebEngineView view;
    auto* page = new Page(&profile, &view);
    view.setPage(page);
    view.resize(1000, 700);
    view.show();
    bool loaded = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
    view.load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    if (!WaitFor([&] { return loaded; }, 20000)) return 1;
    Wait(1000);

    for (int i = 0; i < clicks; ++i) {
        const size_t downs = g_requests["/down"].size(), asked = g_requests["/popup"].size();
        const qint64 clicked = g_clock.elapsed();
        Click(view, QPoint(10, 10));
        const bool came = WaitFor([&] { return g_requests["/popup"].size() > asked; }, waitMs);
        const qint64 down = g_requests["/down"].size() > downs ? g_requests["/down"][downs] - clicked : -1;
        const qint64 requested = came ? g_requests["/popup"][asked] - clicked : -1;
        std::printf("click %d down_ms=%lld requested_ms=%lld\n", i + 1, static_cast<long long>(down),
                    static_cast<long long>(requested));
        std::fflush(stdout);
        Wait(500);
        for (const QPointer<QWebEngineView>& popup : g_popups)
            if (popup && popup->isVisible()) popup->close();
        Wait(500);
    }
    return 0;
}
