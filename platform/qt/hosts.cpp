/*
 * Decides whether a host, or the host of an http or https URL, belongs to a list of sites; both
 * sides are normalised alike before they are compared.
 */
#include "platform/hosts.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace platform {

namespace {
QString NormalHost(QString host) {
    // A trailing dot only marks a DNS name as absolute, so "Example.com." has to compare equal to
    // "example.com".
    host = host.trimmed().toLower();
    while (host.endsWith(u'.')) host.chop(1);
    return host;
}
}  // namespace

bool HostInList(const std::string& host, const std::vector<std::string>& hosts) {
    const QString wanted = NormalHost(QString::fromStdString(host));
    if (wanted.isEmpty()) return false;
    // Subdomains are a matter of names; an address matches only itself.
    const bool isAddress = QHostAddress().setAddress(wanted);
    for (const std::string& entry : hosts) {
        const QString site = NormalHost(QString::fromStdString(entry));
        if (site.isEmpty()) continue;
        if (wanted == site || (!isAddress && wanted.endsWith(u'.' + site))) return true;
    }
    return false;
}

bool UrlOnHosts(const std::string& url, const std::vector<std::string>& hosts) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return false;
    return HostInList(parsed.host().toStdString(), hosts);
}

}  // namespace platform
