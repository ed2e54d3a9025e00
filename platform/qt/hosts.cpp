#include "platform/hosts.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace platform {

namespace {

QString NormalHost(QString host) {
    host = host.trimmed().toLower();
    while (host.endsWith(u'.')) host.chop(1);
    return host;
}

// An entry of the host list: its host, and the https port it names (443 when it names none).
struct HostEntry {
    QString host;
    int port = 443;
};

HostEntry ParseEntry(const std::string& entry) {
    QString text = QString::fromStdString(entry).trimmed();
    HostEntry parsed;
    qsizetype colon = -1;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0) return {};
        if (close + 1 < text.size() && text[close + 1] == u':') colon = close + 1;
        parsed.host = text.mid(1, close - 1);
    } else if (text.count(u':') == 1) {
        colon = text.indexOf(u':');
        parsed.host = text.left(colon);
    } else {
        parsed.host = text;  // a bare IPv6 address has colons of its own and no port
    }
    if (colon >= 0) {
        bool ok = false;
        const int port = text.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return {};
        parsed.port = port;
    }
    parsed.host = NormalHost(parsed.host);
    return parsed;
}

bool HostMatches(const QString& wanted, const QString& site) {
    if (wanted.isEmpty() || site.isEmpty()) return false;
    // Subdomains are a matter of names; an address matches only itself.
    const bool isAddress = QHostAddress().setAddress(wanted);
    return wanted == site || (!isAddress && wanted.endsWith(u'.' + site));
}

QUrl Parse(const std::string& url) { return QUrl(QString::fromStdString(url), QUrl::StrictMode); }

int DefaultPort(const QString& scheme) { return scheme == u"http" ? 80 : 443; }

}  // namespace

bool HostInList(const std::string& host, const std::vector<std::string>& hosts) {
    const QString wanted = NormalHost(QString::fromStdString(host));
    for (const std::string& entry : hosts)
        if (HostMatches(wanted, ParseEntry(entry).host)) return true;
    return false;
}

bool UrlOnHosts(const std::string& url, const std::vector<std::string>& hosts) {
    const QUrl parsed = Parse(url);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return false;
    return HostInList(parsed.host().toStdString(), hosts);
}

bool UrlOnSite(const std::string& url, const SiteOrigins& site) {
    const QUrl parsed = Parse(url);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    const QString host = NormalHost(parsed.host());
    const int port = parsed.port(DefaultPort(scheme));
    if (scheme == u"https") {
        for (const std::string& entry : site.hosts) {
            const HostEntry e = ParseEntry(entry);
            if (e.port == port && HostMatches(host, e.host)) return true;
        }
    }
    // The entry page's own origin, exactly: a local site on http, or on a port of its own.
    const QUrl entry = Parse(site.entryUrl);
    if (!entry.isValid() || entry.host().isEmpty()) return false;
    const QString entryScheme = entry.scheme().toLower();
    if (entryScheme != u"http" && entryScheme != u"https") return false;
    return scheme == entryScheme && host == NormalHost(entry.host()) && port == entry.port(DefaultPort(entryScheme));
}

}  // namespace platform
