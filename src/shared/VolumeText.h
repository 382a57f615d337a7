#pragma once

#include <QString>
#include <QtGlobal>

namespace horodial {

// Bytes in a gigabyte ("Go"), the unit volumeText shows and data allowances count in.
inline constexpr qint64 kBytesPerGo = 1024LL * 1024 * 1024;

// A number of bytes as people read it, in the French units: below 1 Ko in
// "octets", then "Ko", "Mo" and "Go" with one decimal and a decimal comma
// ("1,5 Mo"). 1 Ko is 1024 bytes, 1 Mo 1024 Ko, 1 Go 1024 Mo; past that the
// figure stays in Go.
QString volumeText(quint64 bytes);
// A rate in bytes per second, the same units followed by "/s" ("12,0 Ko/s").
QString rateText(double bytesPerSecond);
// The received and sent volumes of one connection: "Reçus : 12,3 Mo — Envoyés : 1,2 Mo".
QString receivedSentText(quint64 received, quint64 sent);
// The same while the connection runs, in the little room of the strip,
// received then sent: "12,3 Mo / 1,2 Mo".
QString runningVolumeText(quint64 received, quint64 sent);
// The running volume told in full, then the current rates on a second line:
// "Reçus : 12,3 Mo — Envoyés : 1,2 Mo\nRéception : 1,2 Mo/s — Envoi : 3,4 Ko/s".
QString ratesText(quint64 received, quint64 sent, double receivedPerSecond, double sentPerSecond);

} // namespace horodial
