#include "shared/VolumeText.h"

#include "shared/Locale.h"

namespace horodial {

QString volumeText(qint64 bytes) {
    if (bytes < 1000) {
        return QString::number(bytes) + QStringLiteral(" octets");
    }
    struct Unit {
        double size;
        const char* name;
    };
    const Unit units[] = {{1e9, "Go"}, {1e6, "Mo"}, {1e3, "Ko"}};
    for (const Unit& u : units) {
        if (double(bytes) >= u.size || u.size == 1e3) {
            return appLocale().toString(double(bytes) / u.size, 'f', 1) + QLatin1Char(' ') +
                   QLatin1String(u.name);
        }
    }
    return QString();
}

} // namespace horodial
