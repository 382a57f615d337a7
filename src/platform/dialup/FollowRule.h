#pragma once

#include "platform/DialupService.h"

#include <QString>
#include <QStringList>

namespace horodial::follow_rule {

// The kinds of connection NetworkManager names that are dial-up: mobile
// broadband, PPPoE and Bluetooth.
inline bool isDialupKind(const QString& kind) {
    return kind == QLatin1String("gsm") || kind == QLatin1String("cdma") ||
           kind == QLatin1String("pppoe") || kind == QLatin1String("bluetooth");
}

// Why a saved profile is followed: its kind is dial-up, it is saved as metered,
// or the user chose it (its key among the chosen ones); else not at all.
inline DialupService::Reason profileReason(const QString& kind, bool metered, const QString& key,
                                           const QStringList& chosen) {
    if (isDialupKind(kind)) {
        return DialupService::Reason::Dialup;
    }
    if (metered) {
        return DialupService::Reason::Metered;
    }
    if (!key.isEmpty() && chosen.contains(key)) {
        return DialupService::Reason::Chosen;
    }
    return DialupService::Reason::None;
}

// A device's metered value at run time that makes its active connection followed.
inline bool meteredNow(const QString& metered) {
    return metered == QLatin1String("yes") || metered == QLatin1String("guess-yes");
}

} // namespace horodial::follow_rule
