#include "platform/icon.h"

#include <QIcon>
#include <QPixmap>

#include <map>
#include <vector>

#include "icon_p.h"

namespace platform {

namespace {
struct Icons {
    std::vector<QIcon> images;            // handle h is images[h - 1]
    std::map<std::string, HICON> byPath;  // one handle per image, however often it is loaded
};
Icons& I() {
    static Icons* icons = new Icons;  // QIcons must not outlive the application at exit
    return *icons;
}
}  // namespace

HICON LoadIconImage(const std::string& path, const std::vector<std::string>& furtherSizes) {
    if (auto it = I().byPath.find(path); it != I().byPath.end()) return it->second;
    const QPixmap pixmap(QString::fromUtf8(path));
    if (pixmap.isNull()) return 0;
    QIcon icon(pixmap);
    for (const std::string& further : furtherSizes) {
        const QPixmap size(QString::fromUtf8(further));
        if (!size.isNull()) icon.addPixmap(size);
    }
    I().images.push_back(icon);
    const auto handle = static_cast<HICON>(I().images.size());
    I().byPath.emplace(path, handle);
    return handle;
}

QIcon IconImage(HICON icon) {
    if (icon == 0 || icon > I().images.size()) return {};
    return I().images[icon - 1];
}

}  // namespace platform
