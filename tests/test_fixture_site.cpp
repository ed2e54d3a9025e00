// The fixture site itself: what it serves over HTTP and HTTPS, what it records, and that a real browser reads
// the flag page's body text back exactly as set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QTcpSocket>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "tests/support/browser_probe.h"
#include "tests/support/fixture_site.h"

namespace {

struct Fetched {
    bool finished = false;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
    QList<QSslError> sslErrors;
};

// GET without following redirects; TLS errors are recorded and then ignored.
Fetched Fetch(QNetworkAccessManager& net, const std::string& url, int timeoutMs = 10000) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    // A followed redirect would report the target page's status and lose the Location header; the
    // manual policy keeps the 302 itself visible to the redirect test.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = net.get(request);
    Fetched out;
    // The call to ignoreSslErrors has to come from inside this handler: without it the handshake
    // fails and no HTTPS page would deliver a body. The errors are added to the list, so a second
    // emission keeps the first one's.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&out, reply](const QList<QSslError>& errors) {
        out.sslErrors += errors;
        reply->ignoreSslErrors();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&out, reply] {
        out.finished = true;
        // Without an HTTP response the attribute is an invalid QVariant, which toInt turns into 0,
        // so a transport failure cannot pass for a real status such as 404.
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        out.location = reply->rawHeader("Location");
    });
    probe::WaitUntil([&] { return out.finished; }, timeoutMs);
    if (!out.finished) reply->abort();
    reply->deleteLater();
    return out;
}

// Whole entries are compared: a recorded "/a.html?x=1" does not count as "/a.html".
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(FixtureSite, ServesPagesOverHttpWithContentTypeAnd404) {
    fixture::Site site;
    QNetworkAccessManager net;

    const Fetched login = Fetch(net, site.Http("/fixed_route/login.html"));
    ASSERT_TRUE(login.finished);
    EXPECT_EQ(login.status, 200);
    EXPECT_TRUE(login.contentType.startsWith("text/html"));
    EXPECT_TRUE(login.body.contains("id=\"username\""));
    EXPECT_TRUE(login.body.contains("type=\"password\""));

    const Fetched notice = Fetch(net, site.Http("/notice.html", "localhost"));
    EXPECT_EQ(notice.status, 200);
    // The search is for the literal's raw bytes, so the page has to be served in the encoding of
    // this source's string literals.
    EXPECT_TRUE(notice.body.contains("系统消息测试"));

    // An absent page, the bare root and a file that exists beside the pages all have to look the
    // same from outside.
    for (const char* missing : {"/nope.html", "/", "/tls/test-key.pem"}) {
        const Fetched r = Fetch(net, site.Http(missing));
        EXPECT_TRUE(r.finished) << missing;
        EXPECT_EQ(r.status, 404) << missing;
    }
}

TEST(FixtureSite, ServesHttpsWithAnUntrustedCertificateAndSubstitutesTheHttpOrigin) {
    fixture::Site site;
    QNetworkAccessManager net;

    for (const char* host : {"127.0.0.1", "localhost"}) {
        const Fetched secure = Fetch(net, site.Https("/secure.html", host));
        ASSERT_TRUE(secure.finished) << host;
        EXPECT_EQ(secure.status, 200) << host;
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(secure.sslErrors.isEmpty()) << host;
        // The certificate names both hosts: the only complaint is that nobody vouches for it.
        for (const QSslError& e : secure.sslErrors) {
            EXPECT_NE(e.error(), QSslError::HostNameMismatch) << host;
        }
        // The link's expected origin is the default one in both rounds, whichever host the secure
        // page was asked from.
        const std::string http = site.Http("/plain.html");
        EXPECT_TRUE(secure.body.contains(QByteArray::fromStdString("href=\"" + http + "\""))) << secure.body.data();
        // A remaining "{{" would be a placeholder that the substitution missed.
        EXPECT_FALSE(secure.body.contains("{{"));
    }
}

TEST(FixtureSite, RecordsRequestPathsWithQueryInOrder) {
    fixture::Site site;
    QNetworkAccessManager net;
    // Each Fetch waits for its reply before the next starts, so the order is fixed. Both schemes
    // share one list, which holds paths without scheme or host and includes the request that ends
    // in a 404.
    Fetch(net, site.Http("/fixed_route/login.html?user=abc&pass=xyz"));
    Fetch(net, site.Https("/plain.html"));
    Fetch(net, site.Http("/missing.html"));
    EXPECT_EQ(site.Requests(),
              (std::vector<std::string>{"/fixed_route/login.html?user=abc&pass=xyz", "/plain.html", "/missing.html"}));
}

TEST(FixtureSite, FlagBodyRedirectAndSlowPage) {
    fixture::Site site;
    QNetworkAccessManager net;
    const Fetched initial = Fetch(net, site.Http("/flag"));
    EXPECT_EQ(initial.body, "0");
    EXPECT_TRUE(initial.contentType.startsWith("text/plain"));
    // The new body applies from the next request on; the leading space and the line break show
    // that the server trims nothing.
    site.SetFlagBody(" 1\n");
    EXPECT_EQ(Fetch(net, site.Http("/flag")).body, " 1\n");

    const Fetched redirect = Fetch(net, site.Http("/flag-redirect"));
    EXPECT_EQ(redirect.status, 302);
    EXPECT_EQ(redirect.location, "/other.html");

    // The slow page is still outstanding after a while of serving, and arrives in the end.
    bool done = false;
    // This goes past Fetch, which would block until the answer and leave no moment to observe the
    // request as outstanding.
    QNetworkReply* slow = net.get(QNetworkRequest(QUrl(QString::fromStdString(site.Http("/slow.html")))));
    QObject::connect(slow, &QNetworkReply::finished, slow, [&done] { done = true; });
    // The page has to hold its answer for more than this second and then deliver it within the ten
    // seconds allowed below.
    probe::ProcessEventsFor(1000);
    EXPECT_FALSE(done);
    // A request is recorded when it arrives, not when its answer is complete.
    EXPECT_TRUE(Contains(site.Requests(), "/slow.html"));
    EXPECT_TRUE(probe::WaitUntil([&] { return done; }, 10000));
    EXPECT_TRUE(slow->readAll().contains("slow page"));
    slow->deleteLater();
}

TEST(FixtureSite, RefusesPathsThatClimbOutOfThePages) {
    fixture::Site site;
    const std::string origin = site.Http("");
    const quint16 port = static_cast<quint16>(std::stoi(origin.substr(origin.rfind(':') + 1)));
    for (const char* target : {"/../tls/test-key.pem", "/..%2Ftls/test-key.pem", "/pages/../../tls/test-cert.pem"}) {
        // The request is written by hand so that the dots and the %2F reach the server exactly as
        // spelled, whatever an HTTP client would make of them.
        QTcpSocket raw;
        raw.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(probe::WaitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }, 5000));
        raw.write(QByteArray("GET ") + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
        QByteArray answer;
        // The predicate collects as well as tests: each poll drains the socket, until the server
        // closes the connection or five seconds pass.
        probe::WaitUntil(
            [&] {
                answer += raw.readAll();
                return raw.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        answer += raw.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << target << ": " << answer.left(40).data();
        // PEM files carry these words in their BEGIN lines, so file contents would be noticed even
        // beneath a 404 status line.
        EXPECT_FALSE(answer.contains("PRIVATE KEY")) << target;
        EXPECT_FALSE(answer.contains("CERTIFICATE")) << target;
    }
}

std::string InnerText(QWebEnginePage& page) {
    std::string text;
    bool done = false;
    // The script runs asynchronously and hands its result to the callback, hence the wait before
    // text is returned.
    page.runJavaScript(QStringLiteral("document.body.innerText"), [&](const QVariant& v) {
        text = v.toString().toStdString();
        done = true;
    });
    probe::WaitUntil([&] { return done; }, 5000);
    return text;
}

bool Load(QWebEnginePage& page, const std::string& url) {
    bool finished = false, ok = false;
    // Connected before the load starts, so the signal cannot be missed. If it does not come in
    // time, ok is still false and the load counts as failed.
    auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    page.load(QUrl(QString::fromStdString(url)));
    probe::WaitUntil([&] { return finished; }, 15000);
    // The page outlives this call and is loaded again, so the handler has to be cut off before the
    // locals it writes to are gone.
    QObject::disconnect(c);
    return ok;
}

// The flag check trims only spaces, so spaces and a final line break must reach the browser's body text intact.
TEST(FixtureSite, BrowserReadsTheFlagBodyTextExactly) {
    fixture::Site site;
    QWebEnginePage page;
    // Each round loads the same URL, so a cached copy would show the previous round's body. The
    // markup has to come back as plain characters, and the Chinese text needs the right charset.
    for (const std::string body : {"1", " 1  ", "1\n", "\n1", "0", "<b>1</b>", "系统", ""}) {
        site.SetFlagBody(body);
        ASSERT_TRUE(Load(page, site.Http("/flag"))) << body;
        EXPECT_EQ(InnerText(page), body);
    }
}

TEST(FixtureSite, BrowserMeetsACertificateErrorOnBothHosts) {
    fixture::Site site;
    QWebEnginePage page;
    int errors = 0;
    QObject::connect(&page, &QWebEnginePage::certificateError, [&](QWebEngineCertificateError error) {
        ++errors;
        EXPECT_TRUE(error.isOverridable());
        error.acceptCertificate();
    });
    for (const char* host : {"127.0.0.1", "localhost"}) {
        // The counter runs on across hosts, so each round compares with its own start: accepting
        // the certificate for the first host must not silence the error for the second.
        const int before = errors;
        ASSERT_TRUE(Load(page, site.Https("/plain.html", host))) << host;
        EXPECT_GT(errors, before) << host;
        EXPECT_EQ(InnerText(page), "plain page");
    }
}

// The scripts rely on the pages' layout: a click at (537, 44) and Tabs in a fixed order; Enter moving on in the
// query form. Real input events into a real view, the way the program delivers them.
void Key(QWebEngineView& view, int key, const QString& text = {}) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        // The view's focus proxy is the inner widget that takes input for the page. The page
        // handles the event asynchronously, so callers poll for its effect.
        QApplication::sendEvent(view.focusProxy(), &event);
    }
}

void Click(QWebEngineView& view, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The view's coordinates are used unchanged for the proxy, which holds as long as the
        // proxy fills the view from its top left corner. On release no button is reported as held.
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.focusProxy(), &event);
    }
}

std::string Js(QWebEngineView& view, const QString& js) {
    std::string text;
    bool done = false;
    view.page()->runJavaScript(js, [&](const QVariant& v) {
        // Results arrive as strings; null or undefined becomes an empty one.
        text = v.toString().toStdString();
        done = true;
    });
    probe::WaitUntil([&] { return done; }, 5000);
    return text;
}

TEST(FixtureSite, PagesTakeTheClickAndTabsInTheOrderTheScriptsExpect) {
    fixture::Site site;
    QWebEngineView view;
    // A fixed size keeps the layout under (537, 44) independent of the default window size.
    view.resize(1024, 768);
    view.show();

    ASSERT_TRUE(Load(*view.page(), site.Http("/fixed_route/login.html?user=abc&pass=xyz")));
    probe::ProcessEventsFor(500);  // a click right after the load can be lost
    EXPECT_EQ(Js(view, "document.getElementById('username').value + '|' + document.getElementById('password').value"),
              "abc|xyz");
    Click(view, {537, 44});
    const QString active = QStringLiteral("document.activeElement.id");
    EXPECT_TRUE(probe::WaitUntil([&] { return Js(view, active) == "anchor"; }, 5000));
    // Each Tab is awaited before the next is sent, so a failure names the stop where the order
    // broke.
    for (const char* next : {"filler", "username", "password", "next"}) {
        Key(view, Qt::Key_Tab);
        EXPECT_TRUE(probe::WaitUntil([&] { return Js(view, active) == next; }, 5000)) << next;
    }

    ASSERT_TRUE(Load(*view.page(), site.Http("/fixed_route/query.html")));
    probe::ProcessEventsFor(500);
    Click(view, {537, 44});
    EXPECT_TRUE(probe::WaitUntil([&] { return Js(view, active) == "anchor"; }, 5000));
    // Two Tabs lead from the anchor to the first box. Then "bj" and Enter fill it and move on, "w"
    // and Enter fill the second, and the focus ends on the search button.
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_Tab);
    Key(view, Qt::Key_B, "b");
    Key(view, Qt::Key_J, "j");
    Key(view, Qt::Key_Return, "\r");
    Key(view, Qt::Key_W, "w");
    Key(view, Qt::Key_Return, "\r");
    EXPECT_TRUE(probe::WaitUntil([&] { return Js(view, active) == "search"; }, 5000));
    EXPECT_EQ(Js(view, "JSON.stringify(window.entered)"), R"([{"box":"from","value":"bj"},{"box":"to","value":"w"}])");

    // The links that the window tests click at (10, 10).
    for (auto [page, id] :
         {std::pair{"/popup.html", "open"}, {"/popup-target.html", "hover"}, {"/secure.html", "tohttp"}}) {
        ASSERT_TRUE(Load(*view.page(), site.Http(page)));
        // The topmost element at the point may lie inside the link, so closest climbs to it. With
        // no link there the script throws, the result is empty and the comparison fails.
        EXPECT_EQ(Js(view, "document.elementFromPoint(10, 10).closest('a').id"), id) << page;
    }
}

}  // namespace
