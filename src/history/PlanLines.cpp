#include "history/PlanLines.h"

#include "shared/Align.h"
#include "shared/Calendar.h"

#include <cmath>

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

std::optional<int> list1Minutes(const QString& entry) {
    // The whole number in front of "#"; the entry was written by the history build.
    qsizetype i = 0;
    while (i < entry.size() && entry.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    const qsizetype start = i;
    if (i < entry.size() && (entry.at(i) == QLatin1Char('-') || entry.at(i) == QLatin1Char('+'))) {
        ++i;
    }
    const qsizetype digits = i;
    while (i < entry.size() && entry.at(i).isDigit() && i - digits < 9) {
        ++i;
    }
    if (i == digits) {
        return std::nullopt;
    }
    bool ok = false;
    const int v = entry.mid(start, i - start).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

DebitDisplay debifor(const DebitInput& in) {
    DebitDisplay d;
    const QString name = in.name.trimmed();
    const int used = in.elapsedMinutes + 60 * in.elapsedHours;
    int r = in.minutesBefore - used;
    int h = 0;
    if (r > 59) {
        h = r / 60;
        r -= 60 * h;
    }
    if (h == 0 && r == 1) {
        d.bringToFront = true;
        d.messages << QStringLiteral("Attention : ") + name +
                          QStringLiteral(" dernière minute du forfait.");
    }
    if (h == 0 && r == 0) {
        d.state = DebitDisplay::State::UsedUp;
        d.caption = name + QStringLiteral(" Epuisé.");
        d.whiteText = true;
        d.label9Back = colour::kDarkRed;
        d.barColour = colour::kDarkRed;
        d.barWidth = in.label9Width;
        d.bringToFront = true;
        d.messages << QStringLiteral("Attention Forfait ") + name + QStringLiteral(" épuisé.");
        return d;
    }
    if (r < 0) {
        d.state = DebitDisplay::State::Exceeded;
        const int over = -r;
        h = over / 60;
        r = over % 60;
        d.caption = name + QStringLiteral(" Hors Forfait : ") + QString::number(h) +
                    QStringLiteral("h") + zerodec(r) + QStringLiteral("'");
        d.whiteText = true;
        d.barColour = colour::kDarkRed;
        d.barWidth = in.label9Width;
        d.segmentVisible = false;
        return d;
    }
    d.caption = name + QStringLiteral(" reste ") + QString::number(h) + QStringLiteral("h") +
                zerodec(r) + QStringLiteral("'");
    d.resetDayText = QString::number(in.resetDay);
    const double full = in.label9Width - 45;
    // A plan without hours (a damaged plan file) has nothing to share out.
    const double planMinutes = 60.0 * in.planHours;
    const double left = planMinutes > 0 ? (h * 60 + r) / planMinutes * 100 : 0;
    d.barWidth = left * full / 100;
    const double running = planMinutes > 0 ? 100.0 * used / planMinutes : 100;
    d.segmentWidth = running * in.label9Width / 100 + 15;
    d.barColour = coul(100 - left);
    d.showDayBar = true;
    return d;
}

} // namespace horodial
