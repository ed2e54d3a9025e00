#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/shell_execute.h"

namespace platform {

namespace {
// What the shell answers: above 32 for success; file not found, or no association for what was asked.
constexpr HANDLE kOpened = 33;
constexpr HANDLE kFileNotFound = 2;
constexpr HANDLE kNoAssociation = 31;
}  // namespace

HANDLE ShellExecuteA(HWND /*hwnd*/, const char* verb, const char* file, const char* /*parameters*/,
                     const char* /*directory*/, int /*showCommand*/) {
    if (!verb || QString::fromLatin1(verb).compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return kNoAssociation;
    if (!file) return kFileNotFound;
    // Only web addresses: anything else would hand a local program or file to the desktop to run.
    const QUrl url(QString::fromUtf8(file), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return kNoAssociation;
    return QDesktopServices::openUrl(url) ? kOpened : kFileNotFound;
}

}  // namespace platform
