/*
 * Builds the history window's contents from log and plan snapshots. The records are filtered by
 * plan validity, date mode and plan filter, and each plan's time, class-1 time, volume and cost
 * are summed. The kept records then become the history list, the per-plan totals, the bars and
 * minutes left of the active plans, the summary lines and the connection label. The helpers turn
 * dates into day numbers, parse the day boxes, check the current period, choose the list width and
 * read back the minutes-left entries.
 */
#include "history/HistoryBuilder.h"

#include "history/ConnectionLines.h"
#include "shared/Align.h"
#include "shared/Colours.h"
#include "shared/Locale.h"

#include <algorithm>
#include <cmath>

namespace horodial {

namespace {

// Rounds toward negative infinity for positive b: floorDiv(-1, 12) is -1 and floorDiv(-13, 12) is
// -2, where plain division would give 0 and -1.
qint64 floorDiv(qint64 a, qint64 b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Days since 1 January 1970 of a proleptic Gregorian date with a month in 1..12.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
    // January and February count as the previous year's months 10 and 11, so that leap day falls
    // at the end of the year; for 1 January 1970, y=1969, yoe=369, doy=306, doe=135080 and the
    // result is 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A plan name as the lists show it: 15 characters, padding included.
QString storedName(const QString& nom) {
    QString s = nom;
    s.replace(QChar(0), QLatin1Char(' '));
    // With truncation on, a name is padded with spaces to 15 characters or cut to 15, and NULs
    // were turned to spaces first.
    return s.leftJustified(15, QLatin1Char(' '), true);
}

QString twoDigits(qint64 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString durationText(qint64 h, qint64 m, qint64 s) {
    return esp4(static_cast<int>(h)) + QLatin1Char('h') + esp2(static_cast<int>(m)) +
           QLatin1Char('\'') + esp2(static_cast<int>(s));
}

struct Totals {
    qint64 heu = 0;
    qint64 min = 0;
    qint64 sec = 0;
};

qint64 secondsOf(const Totals& t) {
    return t.heu * 3600 + t.min * 60 + t.sec;
}

// Seconds into minutes and minutes into hours.
void carry(Totals& t) {
    // Example: 0h 59' 75'' carries to 1h 00' 15''.
    t.min += t.sec / 60;
    t.sec %= 60;
    t.heu += t.min / 60;
    t.min %= 60;
}

} // namespace

qint64 dayNumber(int year, int month, qint64 day) {
    // The month is folded into 1..12 first: month 13 gives January of year+1 and month 0 gives
    // December of year-1. The day is then an offset from the 1st, so day 0 is the day before it.
    // The clamp keeps that offset inside qint64 arithmetic.
    const qint64 m0 = static_cast<qint64>(month) - 1;
    const qint64 y = year + floorDiv(m0, 12);
    const qint64 m = m0 - floorDiv(m0, 12) * 12 + 1;
    day = std::clamp<qint64>(day, -1000000000, 1000000000);
    return daysFromCivil(y, m, 1) + day - 1;
}

std::optional<qint64> dayBoxNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // The text is parsed with the application locale; infinite values and values beyond 1e9 give
    // none.
    const double v = appLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9) {
        return std::nullopt;
    }
    // std::rint rounds to nearest, ties to even under the default rounding mode, so "2.5" gives 2.
    return static_cast<qint64>(std::rint(v));
}

std::optional<qint64> rangeEndDay(const RangeEnd& end) {
    const auto day = dayBoxNumber(end.day);
    if (!day) {
        return std::nullopt;
    }
    return dayNumber(end.year, end.month, *day);
}

// The period begins on resetDay. With resetDay 15 on 10 March, every March record counts, plus
// February records from the 15th on. On 20 March, only March records from the 15th count. In
// January, the month before is December of the previous year.
bool inCurrentPeriod(int day, int month, int year, int todayDay, int todayMonth, int todayYear,
                     int resetDay) {
    const int prevMonth = todayMonth == 1 ? 12 : todayMonth - 1;
    const int prevYear = todayMonth == 1 ? todayYear - 1 : todayYear;
    if (month == todayMonth && year == todayYear) {
        return todayDay < resetDay || day >= resetDay;
    }
    if (month == prevMonth && year == prevYear) {
        return todayDay < resetDay && day >= resetDay;
    }
    return false;
}

int list2WidthFor(int layout, bool withCost) {
    switch (layout) {
    case 640:
        return withCost ? 7400 : 5700;
    case 800:
        return withCost ? 10000 : 8000;
    default:
        // Any layout other than 640 and 800 takes the widest values.
        return withCost ? 12900 : 10000;
    }
}

int effectiveLayout(qint16 tailecr, int resol) {
    if (tailecr == 640 || tailecr == 800 || tailecr == 1024) {
        return tailecr;
    }
    return resol;
}

HistoryResult buildHistory(const HistoryInput& in, HistoryLineSink* lines) {
    // A null log or plan snapshot is replaced by an empty static one, so its absence builds an
    // empty history.
    static const LogFile::Snapshot emptyLog;
    static const PlanFiles::Snapshot emptyPlans;
    const LogFile::Snapshot& log = in.log ? *in.log : emptyLog;
    const PlanFiles::Snapshot& plans = in.plans ? *in.plans : emptyPlans;
    ActivePlans own;
    // The active-plan tables are built here only when none were passed, and act refers to
    // whichever exists.
    if (!in.active) {
        own = activePlansFrom(plans);
    }
    const ActivePlans& act = in.active ? *in.active : own;

    HistoryResult out;
    // The plan count is clamped to the plans held, so plans.plans[d - 1] stays in range; the
    // tables are indexed by plan number and slot 0 stays unused.
    const int nbfai = std::clamp<int>(plans.count, 0, static_cast<int>(plans.plans.size()));
    const auto tableSize = static_cast<std::size_t>(nbfai) + 1;
    std::vector<Totals> tot(tableSize);
    std::vector<Totals> forf(tableSize);
    std::vector<PlanTotal> counted(tableSize);
    // An empty volume snapshot is treated as none, which skips the lookup for every record.
    const VolumeFile::Snapshot* volumes =
        in.volumes && !in.volumes->entries.empty() ? in.volumes : nullptr;
    std::vector<QString> names(tableSize);
    for (int d = 1; d <= nbfai; ++d) {
        names[static_cast<std::size_t>(d)] =
            storedName(plans.plans[static_cast<std::size_t>(d - 1)].rec.nom);
    }
    double totalCost = 0;
    int lastForfaitPlan = 0;

    std::optional<qint64> start;
    std::optional<qint64> end;
    if (in.mode == DateMode::ChosenRange) {
        // When either end holds no number, every record is skipped in the loop below.
        start = rangeEndDay(in.rangeStart);
        end = rangeEndDay(in.rangeEnd);
    }

    // Only this month and the one before can be in the current period: the
    // other records are passed over without looking up their plan's reset day.
    const int prevMonth = in.todayMonth == 1 ? 12 : in.todayMonth - 1;
    const int prevYear = in.todayMonth == 1 ? in.todayYear - 1 : in.todayYear;

    std::vector<const TarcomRec*> chosen;
    // n is the 1-based slot of the record, the number volumeOf receives.
    const int nbcon = std::clamp<int>(log.count, 0, static_cast<int>(log.records.size()));
    chosen.reserve(static_cast<std::size_t>(nbcon));
    for (int n = 1; n <= nbcon; ++n) {
        const TarcomRec& r = log.records[static_cast<std::size_t>(n - 1)];
        const int fai = r.fai;
        // Plan 0, a deleted record, a plan number beyond the count or a deleted plan keep a record
        // out of every list and total.
        if (fai == 0 || r.deleted() || fai > nbfai ||
            plans.plans[static_cast<std::size_t>(fai - 1)].settings.deleted()) {
            continue;
        }
        if (in.mode == DateMode::ChosenRange) {
            if (!start || !end) {
                continue;
            }
            // The stored date is normalised as the range ends are, so a stored 31 April compares
            // as 1 May; both ends are inclusive.
            const qint64 day = dayNumber(r.annee, r.mois, r.jour);
            if (day < *start || day > *end) {
                continue;
            }
        } else if (in.mode == DateMode::CurrentPeriod) {
            const bool thisMonth = r.mois == in.todayMonth && r.annee == in.todayYear;
            const bool monthBefore = r.mois == prevMonth && r.annee == prevYear;
            if ((!thisMonth && !monthBefore) ||
                !inCurrentPeriod(r.jour, r.mois, r.annee, in.todayDay, in.todayMonth, in.todayYear,
                                 act.resetDay(fai))) {
                continue;
            }
        }
        // planFilter is zero-based, hence fai - 1.
        if (in.planFilter != -1 && fai - 1 != in.planFilter) {
            continue;
        }
        const auto p = static_cast<std::size_t>(fai);
        // The sums stay unnormalised here and are carried per plan after the loop.
        tot[p].heu += r.heure;
        tot[p].min += r.minute;
        tot[p].sec += r.seconde;
        // Class-1 time is counted a second time, against the plan's hours; lastForfaitPlan keeps
        // the last plan number seen with one.
        if (r.tarif == 1) {
            forf[p].heu += r.heure;
            forf[p].min += r.minute;
            forf[p].sec += r.seconde;
            lastForfaitPlan = fai;
        }

        PlanTotal& planCount = counted[p];
        ++planCount.connections;
        if (volumes) {
            // Only connections with a volume add bytes, and withVolume counts them.
            if (const auto v = volumes->volumeOf(n, r)) {
                planCount.volume.received += v->received;
                planCount.volume.sent += v->sent;
                ++planCount.withVolume;
            }
        }

        // hasCost becomes true only when some record has a charge in francs; totalCost stays
        // unrounded.
        if (const Charge c = chargeOf(r.tarif, r.heure, r.minute, r.seconde); c.francs) {
            totalCost += *c.francs;
            out.hasCost = true;
        }
        chosen.push_back(&r);
    }

    // The width waits for the loop because it depends on hasCost.
    out.list2Width = list2WidthFor(effectiveLayout(log.tailecr, in.resol), out.hasCost);
    out.invertedChecked = log.ordre == 1;
    out.connectionCount = static_cast<int>(chosen.size());
    std::vector<quint32> order;
    if (lines) {
        connectionLines(chosen, names, log.ordre, *lines, &order);
    } else {
        out.list2 = connectionLines(chosen, names, log.ordre, &order);
    }
    out.shownSlots.reserve(order.size());
    for (const quint32 i : order) {
        // The pointer's distance from the start of log.records is the 0-based slot, and +1 makes
        // it 1-based like n.
        out.shownSlots.push_back(static_cast<int>(chosen[i] - log.records.data()) + 1);
    }

    Totals grand;
    // The bar's usable width is 45 twips short of the full label width, and never below 0.
    const int full = std::max(0, in.barFullWidth - 45);
    for (int d = 1; d <= nbfai; ++d) {
        const auto p = static_cast<std::size_t>(d);
        const FaiRec& rec = plans.plans[p - 1].rec;
        QString allowance;
        if (rec.tarif == 1) {
            allowance = QStringLiteral(" -") + esp3(rec.heures) + QStringLiteral("h  ");
            if (rec.active()) {
                allowance += QStringLiteral("Actif ");
            }
        }
        Totals& t = tot[p];
        carry(t);
        // Only plans with some time get a total; counted[p] is copied so that it keeps its
        // connection and volume counts.
        if (t.heu != 0 || t.min != 0 || t.sec != 0) {
            PlanTotal total = counted[p];
            total.plan = d;
            total.seconds = secondsOf(t);
            total.forfaitSeconds = secondsOf(forf[p]);
            out.planTotals.push_back(total);
        }

        // Bars and list1 are built only without a plan filter; with one, only the last class-1
        // plan's sums are carried, further down.
        if (in.planFilter == -1) {
            Totals& f = forf[p];
            carry(f);
            // Seconds are left out: a 10-hour plan with 2h30'45'' used leaves 600 - 150 = 450
            // minutes.
            const qint64 left = qint64(rec.heures) * 60 - (f.min + 60 * f.heu);
            // k is a 1-based line number; lines are only updated in current-period mode, and barOf
            // returning 0 means the plan has no line.
            const int k = in.mode == DateMode::CurrentPeriod ? act.barOf(d) : 0;
            if (k > 0) {
                const ActivePlans::Line& line = act.lines[static_cast<std::size_t>(k - 1)];
                const QString name = line.nomfor.trimmed();
                BarUpdate& bar = out.bars[static_cast<std::size_t>(k - 1)];
                bar.updated = true;
                bar.forfaitSeconds = f.heu * 3600 + f.min * 60 + f.sec;
                bar.plan = d;
                bar.minutesLeft = left;
                const qint64 hours = line.heuresfor;
                if (left >= 0) {
                    // After partial hours, used 2h30' on a 10-hour plan shows "07h30'"; after
                    // whole hours, used 3h00' shows "7h".
                    bar.caption = f.min >= 1
                                      ? name + QStringLiteral(" reste : ") +
                                            twoDigits(hours - 1 - f.heu) + QLatin1Char('h') +
                                            twoDigits(60 - f.min) + QLatin1Char('\'')
                                      : name + QStringLiteral(" reste : ") +
                                            QString::number(hours - f.heu) + QLatin1Char('h');
                }
                // A plan without hours (a damaged plan file) counts as used up.
                const double used = hours > 0 ? (60.0 * f.heu + f.min) / (60.0 * hours) * 100 : 100;
                // Example: a full width of 1000 with 25% used gives 750.
                const double w = full - full * used / 100;
                // An exhausted or overrun plan, or one without hours, gets the full label width,
                // the 100% colour and white text.
                if (left > 0 && hours > 0) {
                    bar.width = std::max(0.0, w);
                    bar.colour = coul(used);
                } else {
                    bar.width = in.barFullWidth;
                    bar.colour = coul(100);
                    bar.whiteText = true;
                    if (left == 0) {
                        bar.caption = name + QStringLiteral(" Epuisé.");
                    } else {
                        // A left of -75 gives "1h15'".
                        const qint64 over = -left;
                        bar.caption = name + QStringLiteral(" Hors forfait : ") +
                                      QString::number(over / 60) + QLatin1Char('h') +
                                      QString::number(over % 60) + QLatin1Char('\'');
                    }
                }
                // The entry "minutes#name" is what list1Minutes reads back.
                out.list1 << QString::number(left) + QLatin1Char('#') + name;
            }
        }

        // t was carried, so its seconds and minutes are under 60 and one subtraction each is
        // enough to normalise grand.
        grand.heu += t.heu;
        grand.min += t.min;
        grand.sec += t.sec;
        if (grand.sec >= 60) {
            grand.sec -= 60;
            ++grand.min;
        }
        if (grand.min >= 60) {
            grand.min -= 60;
            ++grand.heu;
        }
        if (in.planFilter == -1 && (t.heu != 0 || t.min != 0 || t.sec != 0)) {
            out.list3.push_back(
                {names[p] + durationText(t.heu, t.min, t.sec) + allowance, rec.num});
        }
    }

    // With a filter, only that plan's records were summed, so the time outside the plan is the
    // grand total minus its carried class-1 time.
    if (in.planFilter != -1) {
        Totals f;
        if (lastForfaitPlan > 0) {
            f = forf[static_cast<std::size_t>(lastForfaitPlan)];
            carry(f);
        }
        Totals o{grand.heu - f.heu, grand.min - f.min, grand.sec - f.sec};
        // Borrow: 2h05'10'' minus 1h10'20'' gives 1, -5, -10, then 0h54'50''.
        if (o.sec < 0) {
            o.sec += 60;
            --o.min;
        }
        if (o.min < 0) {
            o.min += 60;
            --o.heu;
        }
        out.list3.push_back(
            {QStringLiteral("Hors Forfait : ") + durationText(o.heu, o.min, o.sec), 0});
        out.outsidePlanSeconds = secondsOf(o);
    }
    out.totalSeconds = secondsOf(grand);
    out.totalFrancs = totalCost;
    // A blank line separates the plan lines from the total.
    out.list3.push_back({QString(), 0});
    // This depends on the plan count, not the connection count: without plans, the history list
    // gets "Pas de connexion" and the total shows "---".
    if (nbfai == 0) {
        const QString none = QStringLiteral("Pas de connexion");
        if (lines) {
            lines->line(none, 0, 0);
        } else {
            out.list2.push_back({none, 0, 0});
        }
        out.list3.push_back({QStringLiteral("       TOTAL : ---"), 0});
    } else {
        out.list3.push_back(
            {QStringLiteral("       TOTAL : ") + durationText(grand.heu, grand.min, grand.sec), 0});
    }
    // The cost line and a blank line go at the top, and only for a nonzero sum; the euro figure is
    // the francs divided by kFrancsPerEuro.
    if (totalCost != 0) {
        const QString costLine =
            QStringLiteral("Coût : ") + formatMoney2(totalCost / tariff::kFrancsPerEuro) +
            QStringLiteral("€  ") + formatMoney2(totalCost) + QStringLiteral("F ");
        out.list3.insert(out.list3.begin(), {ListLine{costLine, 0}, ListLine{QString(), 0}});
    }
    if (out.connectionCount == 0) {
        out.label68 = QStringLiteral("Pas de connexion");
    } else if (out.connectionCount == 1) {
        out.label68 = QStringLiteral("1 connexion");
    } else {
        out.label68 = QString::number(out.connectionCount) + QStringLiteral(" connexions");
    }
    return out;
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
    // At most 9 digits are taken, so toInt cannot overflow; from a longer run only the first 9
    // count.
    while (i < entry.size() && entry.at(i).isDigit() && i - digits < 9) {
        ++i;
    }
    if (i == digits) {
        return std::nullopt;
    }
    bool ok = false;
    // The text taken includes the sign: "-75#Name" parses "-75" and " +12#X" parses "+12".
    const int v = entry.mid(start, i - start).toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace horodial
