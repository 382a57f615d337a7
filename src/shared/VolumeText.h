#pragma once

#include <QString>
#include <QtGlobal>

namespace horodial {

// Bytes in a gigabyte ("Go") as data plans count them: 1000 x 1000 x 1000.
inline constexpr qint64 kBytesPerGo = 1000LL * 1000 * 1000;

// A volume in the French units "Ko", "Mo", "Go" (powers of 1000) with one
// decimal after a comma: "850 octets", "12,3 Ko", "1,5 Go".
QString volumeText(qint64 bytes);

} // namespace horodial
