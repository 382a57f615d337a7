#include "history/PlanLines.h"

#include "shared/Calendar.h"

namespace horodial {

int ActivePlans::resetDay(int plan) const {
    if (plan < 0 || plan >= static_cast<int>(tabraz.size())) {
        return 1;
    }
    return tabraz[static_cast<std::size_t>(plan)];
}

int ActivePlans::barOf(int plan) const {
    for (std::size_t k = 0; k < lines.size() && k < kMaxLines; ++k) {
        if (lines[k].numfor == plan) {
            return static_cast<int>(k) + 1;
        }
    }
    return 0;
}

ActivePlans activePlansFrom(const PlanFiles::Snapshot& plans) {
    ActivePlans a;
    const int count = std::min<int>(plans.count, static_cast<int>(plans.plans.size()));
    a.tabraz.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 1; i <= count; ++i) {
        const PlanFiles::Plan& p = plans.plans[static_cast<std::size_t>(i - 1)];
        if (!p.live()) {
            continue;
        }
        a.tabraz[static_cast<std::size_t>(i)] = p.resetDayOr1();
        if (p.rec.active() && a.lines.size() < ActivePlans::kMaxLines) {
            a.lines.push_back({p.rec.num, p.rec.heures, p.rec.nom, i});
        }
    }
    return a;
}

QString startupPlanCaption(const ActivePlans::Line& line) {
    return line.nomfor.trimmed() + QStringLiteral(" reste ") + QString::number(line.heuresfor) +
           QStringLiteral("h");
}

QString resetDayText(const ActivePlans& active, int k) {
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
    d.label7Width = d.monthDays > 0 ? double(d.daysLeft) * label18Width / d.monthDays : 0;
    return d;
}

} // namespace horodial
