/*
 * Builds the texts and sizes of the plan lines: a plan's start-up caption, its reset-day box text,
 * and the days-left label with the width of its day bar.
 */
#include "history/PlanLines.h"

#include "shared/Calendar.h"

namespace horodial {

QString startupPlanCaption(const ActivePlans::Line& line) {
    return line.nomfor.trimmed() + QStringLiteral(" reste ") + QString::number(line.heuresfor) +
           QStringLiteral("h");
}

QString resetDayText(const ActivePlans& active, int k) {
    // k is 1-based; outside the active lines the box gets an empty text.
    if (k < 1 || k > static_cast<int>(active.lines.size())) {
        return QString();
    }
    return QString::number(active.resetDay(active.lines[static_cast<std::size_t>(k - 1)].rangfor));
}

DayDisplay defidate(const QDate& today, int resol, int label18Width) {
    DayDisplay d;
    d.monthDays = monthLength(today.month(), today.year());
    d.daysLeft = d.monthDays - today.day();
    const QString month = monthName10(today.month()).trimmed();
    if (d.daysLeft == 0) {
        d.label18 = QStringLiteral(" ") + month + QStringLiteral(" dernier jour");
    } else {
        const QString lead = resol == 640 ? QStringLiteral("Il") : QStringLiteral(" ") + month;
        const QString unit = d.daysLeft == 1 ? QStringLiteral(" jour") : QStringLiteral(" jours");
        d.label18 = lead + QStringLiteral(" reste ") + QString::number(d.daysLeft) + unit +
                    QStringLiteral(" sur ") + QString::number(d.monthDays);
    }
    // The day bar shrinks with the days left: on 10 January, 21 of 31 days left against a
    // 5535-twip label gives 21 × 5535 / 31 ≈ 3749.5 twips.
    d.label7Width = d.monthDays > 0 ? double(d.daysLeft) * label18Width / d.monthDays : 0;
    return d;
}

} // namespace horodial
