#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace horodial {

bool DesktopUrlOpener::open(const QString& url) {
    const QUrl target = QUrl::fromUserInput(url);
    // Only web and mail links: nothing that would run a local program.
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                              scheme != QLatin1String("mailto"))) {
        return false;
    }
    return QDesktopServices::openUrl(target);
}

} // namespace horodial
