/*
 * Reads hh:mm:ss texts by fixed character positions and subtracts them field by field with
 * borrows, adding 24 hours when the later hour is the smaller one. tratemp returns the formatted
 * text directly, while connectionDuration returns the fields along with a flag for crossing
 * midnight.
 */
#include "shared/TimeText.h"

namespace horodial {

QString zero(int n) {
    if (n < 10) {
        return QLatin1Char('0') + QString::number(n);
    }
    return QString::number(n);
}

HMS splitTimeText(const QString& text) {
    // mid returns whatever characters exist, and toInt gives 0 for an empty or non-numeric field.
    auto field = [&text](int from) { return text.mid(from, 2).trimmed().toInt(); };
    return HMS{field(0), field(3), field(6)};
}

QString tratemp(const QString& tem1, const QString& tem2) {
    HMS t1 = splitTimeText(tem1);
    const HMS t2 = splitTimeText(tem2);
    // From "23:50:00" to "00:10:00", the later hour becomes 24, so dh = 1 and dm = -40. The minute
    // borrow makes that 0 h 20 min, giving "00:20:00".
    if (t1.h < t2.h) {
        t1.h += 24;
    }
    int dh = t1.h - t2.h;
    int dm = t1.m - t2.m;
    int ds = t1.s - t2.s;
    if (ds < 0) {
        ds += 60;
        dm -= 1;
    }
    if (dm < 0) {
        dm += 60;
        dh -= 1;
    }
    QString out = dh < 10 ? QLatin1Char('0') + QString::number(dh) : QString::number(dh);
    out += dm < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    out += QString::number(dm);
    out += ds < 10 ? QStringLiteral(":0") : QStringLiteral(":");
    out += QString::number(ds);
    return out;
}

QString DurationResult::text() const {
    return zero(h) + QLatin1Char(':') + zero(m) + QLatin1Char(':') + zero(s);
}

DurationResult connectionDuration(const QString& start, const QString& end) {
    const HMS a = splitTimeText(start);
    HMS b = splitTimeText(end);
    DurationResult r;
    if (b.h < a.h) {
        b.h += 24;
        r.crossedMidnight = true;
    }
    r.h = b.h - a.h;
    r.m = b.m - a.m;
    r.s = b.s - a.s;
    // Borrow until both settle; each pass takes at most one minute and one hour.
    for (int guard = 0; guard < 4; ++guard) {
        if (r.m < 0) {
            r.m += 60;
            r.h -= 1;
        }
        if (r.s < 0) {
            r.s += 60;
            r.m -= 1;
            continue;
        }
        if (r.m >= 0) {
            break;
        }
    }
    return r;
}

} // namespace horodial
