// The fixture site: one plain and one TLS listener on 127.0.0.1, both answering from the same handler in the
// GUI thread, so that a test running the event loop while it waits also serves the browser's requests.
#include "tests/support/fixture_site.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <stdexcept>

// The pages live in a static library's resources, which the linker drops unless they are named.
static int InitFixtureResources() {
    Q_INIT_RESOURCE(fixtures);
    return 0;
}

namespace fixture {

namespace {

// How long /slow.html keeps the browser waiting, so that a test can act while a page is still loading.
constexpr int kSlowPageDelayMs = 3000;

QByteArray ReadResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture resource missing: " + path.toStdString());
    return file.readAll();
}

QByteArray ContentType(const QByteArray& path) {
    if (path.endsWith(".html")) return "text/html; charset=utf-8";
    if (path.endsWith(".txt")) return "text/plain; charset=utf-8";
    if (path.endsWith(".js")) return "text/javascript; charset=utf-8";
    if (path.endsWith(".css")) return "text/css; charset=utf-8";
    if (path.endsWith(".png")) return "image/png";
    return "application/octet-stream";
}

struct Response {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QByteArray location;
    int delayMs = 0;
};

QByteArray Serialize(const Response& r) {
    QByteArray reason = r.status == 200   ? "OK"
                        : r.status == 302 ? "Found"
                        : r.status == 404 ? "Not Found"
                        : r.status == 405 ? "Method Not Allowed"
                        : r.status == 500 ? "Internal Server Error"
                                          : "Bad Request";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason + "\r\n";
    if (!r.contentType.isEmpty()) out += "Content-Type: " + r.contentType + "\r\n";
    if (!r.location.isEmpty()) out += "Location: " + r.location + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    // The flag body changes between loads within one test; nothing may come from a cache.
    out += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    return out + r.body;
}

Response NotFound() { return {404, "text/plain; charset=utf-8", "not found", {}, 0}; }

}  // namespace

struct Site::Impl {
    QTcpServer http;
    QSslServer https;
    std::string flagBody = "0";
    std::vector<std::string> requests;
    std::vector<QByteArray> heads;  // each request's line and headers, in the order of requests
    std::vector<std::chrono::steady_clock::time_point> arrivals;  // when each request's head was read

    Impl() {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // A throw-away self-signed certificate for 127.0.0.1 and localhost; the browser is meant to distrust it.
        tls.setLocalCertificate(QSslCertificate(ReadResource(":/fixtures/tls/test-cert.pem"), QSsl::Pem));
        tls.setPrivateKey(QSslKey(ReadResource(":/fixtures/tls/test-key.pem"), QSsl::Rsa, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        if (tls.localCertificate().isNull() || tls.privateKey().isNull())
            throw std::runtime_error("fixture site: test certificate or key does not load");
        https.setSslConfiguration(tls);

        Listen(http);
        Listen(https);
    }

    void Listen(QTcpServer& server) {
        if (!server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("fixture site cannot listen: " + server.errorString().toStdString());
        // Both servers hand over sockets ready for HTTP: the TLS one only after its handshake.
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
            while (server.hasPendingConnections()) Accept(server.nextPendingConnection());
        });
    }

    void Accept(QTcpSocket* socket) {
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto handled = std::make_shared<bool>(false);
        auto onData = [this, socket, buffer, handled] {
            if (*handled) {
                socket->readAll();
                return;
            }
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer->size() > 64 * 1024) Reply(socket, {400, "text/plain", "bad request", {}, 0});
                return;
            }
            *handled = true;
            Reply(socket, Handle(buffer->left(end)));
        };
        QObject::connect(socket, &QIODevice::readyRead, socket, onData);
        if (socket->bytesAvailable() > 0) onData();
    }

    void Reply(QTcpSocket* socket, const Response& response) {
        auto send = [socket, data = Serialize(response)] {
            socket->write(data);
            socket->disconnectFromHost();
        };
        if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, send);
        else
            send();
    }

    // head is the request line, "GET /path?query HTTP/1.1", and the headers.
    Response Handle(const QByteArray& head) {
        const QByteArray requestLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
        const QList<QByteArray> parts = requestLine.split(' ');
        if (parts.size() != 3 || !parts[2].startsWith("HTTP/")) return {400, "text/plain", "bad request", {}, 0};
        const QByteArray& target = parts[1];
        requests.push_back(target.toStdString());
        heads.push_back(head);
        arrivals.push_back(std::chrono::steady_clock::now());
        if (parts[0] != "GET") return {405, "text/plain", "only GET", {}, 0};

        const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        // Chromium shows text/plain in a <pre>: the body's innerText is then the text exactly, spaces and a
        // final line break included.
        if (path == "/flag") return {200, "text/plain; charset=utf-8", QByteArray::fromStdString(flagBody), {}, 0};
        if (path == "/flag-error") return {500, "text/plain; charset=utf-8", "1", {}, 0};
        if (path == "/flag-redirect") return {302, "text/plain", "moved", "/other.html", 0};
        // Answered only long after any test's wait: a page that asks for it never ends loading.
        if (path == "/stall") return {200, "image/png", "", {}, 120000};
        // Only the pages folder is served; nothing may climb out of it to the certificate's key.
        if (!path.startsWith('/') || path.contains("..") || path.contains('\\') || path == "/") return NotFound();
        QFile file(":/fixtures/pages" + QString::fromUtf8(path));
        if (!file.open(QIODevice::ReadOnly)) return NotFound();
        QByteArray body = file.readAll();
        if (path.endsWith(".html")) {
            body.replace("{{HTTP_ORIGIN}}", Origin("http", http.serverPort()));
            body.replace("{{HTTPS_ORIGIN}}", Origin("https", https.serverPort()));
            // The same server under another name: a second origin, outside the site's hosts.
            body.replace("{{OTHER_ORIGIN}}", "http://localhost:" + QByteArray::number(http.serverPort()));
        }
        return {200, ContentType(path), body, {}, path == "/slow.html" ? kSlowPageDelayMs : 0};
    }

    static QByteArray Origin(const char* scheme, quint16 port) {
        return QByteArray(scheme) + "://127.0.0.1:" + QByteArray::number(port);
    }
};

Site::Site() {
    static const int once = InitFixtureResources();
    (void)once;
    d_ = std::make_unique<Impl>();
}
Site::~Site() = default;

std::string Site::Http(const std::string& path, const std::string& host) const {
    return "http://" + host + ":" + std::to_string(d_->http.serverPort()) + path;
}

std::string Site::Https(const std::string& path, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(d_->https.serverPort()) + path;
}

void Site::SetFlagBody(const std::string& body) { d_->flagBody = body; }

std::vector<std::string> Site::Requests() const { return d_->requests; }

std::optional<std::chrono::steady_clock::time_point> Site::RequestedAfter(
    const std::string& target, std::chrono::steady_clock::time_point since) const {
    for (std::size_t i = 0; i < d_->requests.size(); ++i)
        if (d_->requests[i] == target && d_->arrivals[i] >= since) return d_->arrivals[i];
    return std::nullopt;
}

std::string Site::Header(const std::string& target, const std::string& name) const {
    std::size_t at = d_->requests.size();
    while (at > 0 && d_->requests[at - 1] != target) --at;
    if (at == 0) return {};
    const QList<QByteArray> lines = d_->heads[at - 1].split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == QByteArray::fromStdString(name).toLower())
            return lines[i].mid(colon + 1).trimmed().toStdString();
    }
    return {};
}

}  // namespace fixture
