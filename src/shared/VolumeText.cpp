/*
 * Formats byte counts and rates in French units. scaled divides into Ko, then moves on to Mo and
 * Go while the rounded figure reaches 1024. The wrappers add "/s" to a rate or join the received
 * and sent volumes into the window's texts.
 */
#include "shared/VolumeText.h"

#include <cmath>

namespace horodial {

namespace {

QString scaled(double bytes, const QString& suffix) {
    static const char* const units[] = {"Ko", "Mo", "Go"};
    // A NaN fails every comparison, so it lands here, and since bytes > 0 is false too it prints
    // as "0 octet".
    if (!(bytes >= 1024)) { // also a rate that is no number
        const qint64 whole = bytes > 0 ? std::llround(bytes) : 0;
        return QString::number(whole) +
               (whole > 1 ? QStringLiteral(" octets") : QStringLiteral(" octet")) + suffix;
    }
    double v = bytes / 1024;
    int unit = 0;
    // Rounded to one decimal first, so that 1023,96 Ko shows as 1,0 Mo, not 1024,0 Ko.
    while (unit < 2 && std::round(v * 10) / 10 >= 1024) {
        v /= 1024;
        ++unit;
    }
    // QString::number always writes a point, so it is swapped for a comma: 1536 bytes gives "1,5
    // Ko".
    return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QLatin1Char(' ') + QLatin1String(units[unit]) + suffix;
}

} // namespace

QString volumeText(quint64 bytes) {
    return scaled(static_cast<double>(bytes), QString());
}

QString rateText(double bytesPerSecond) {
    return scaled(bytesPerSecond, QStringLiteral("/s"));
}

QString receivedSentText(quint64 received, quint64 sent) {
    return QStringLiteral("Reçus : ") + volumeText(received) + QStringLiteral(" — Envoyés : ") +
           volumeText(sent);
}

QString runningVolumeText(quint64 received, quint64 sent) {
    return volumeText(received) + QStringLiteral(" / ") + volumeText(sent);
}

QString ratesText(quint64 received, quint64 sent, double receivedPerSecond, double sentPerSecond) {
    return receivedSentText(received, sent) + QStringLiteral("\nRéception : ") +
           rateText(receivedPerSecond) + QStringLiteral(" — Envoi : ") + rateText(sentPerSecond);
}

} // namespace horodial
