/*
 * Holds the plan window's rules that need no window: the list line, the check of each box's text,
 * the data allowance kept as hundredths of a gigabyte, the state of "Actif", and the plan files'
 * preparation at start. The box checks share visibleLength and checkWholeNumber. allowanceOf
 * parses what checkAllowance judges, and allowanceText turns the parsed value back into box text.
 * preparePlanFiles runs each step even after one fails and gathers every error.
 */
#include "plans/PlanRules.h"

#include "store/AssocFile.h"

#include "shared/Align.h"

namespace horodial {

QString planListLine(int rank, const PlanFiles::Plan& plan) {
    QString line = esp2(rank) + QStringLiteral("  ");
    if (plan.rec.fixedHours()) {
        // A reset day never written shows as a blank.
        const NumText day =
            plan.resetDay.isEmpty() ? NumText(QString()) : NumText(plan.resetDay.toInt());
        line += esp2(day) + QLatin1Char(' ');
    } else {
        line += QStringLiteral("   ");
    }
    const QString name = plan.rec.name();
    // Pads the name to 16 visible characters; std::max gives no padding, rather than a negative
    // count, for a longer name.
    line += name + QString(std::max(0, 16 - visibleLength(name)), QLatin1Char(' '));
    if (plan.rec.heures != 0) {
        line += esp3(int(plan.rec.heures));
    }
    if (plan.rec.active()) {
        line += QStringLiteral(" Actif");
    }
    return line;
}

int visibleLength(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts once; a lone surrogate counts as one character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

namespace {

// Whole numbers only: a sign, a decimal separator or a space is no part of a day
// or of a number of hours.
BoxCheck checkWholeNumber(const QString& text, int low, int high) {
    if (text.isEmpty()) {
        return BoxCheck::Accepted;
    }
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return BoxCheck::NotNumber;
        }
    }
    // Leading zeros are allowed; a run of digits too long for any number is out of range.
    bool ok = false;
    // toLongLong sets ok to false on overflow, so a very long run of digits ends as Refused rather
    // than wrapping.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < low || value > high) {
        return BoxCheck::Refused;
    }
    return BoxCheck::Accepted;
}

} // namespace

BoxCheck checkPlanName(const QString& text) {
    return visibleLength(text.trimmed()) <= 14 ? BoxCheck::Accepted : BoxCheck::Refused;
}

BoxCheck checkResetDay(const QString& text) {
    return checkWholeNumber(text, 1, 31);
}

BoxCheck checkHours(const QString& text) {
    return checkWholeNumber(text, 1, 150);
}

std::optional<qint64> allowanceOf(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    qint64 whole = 0;
    qint64 cents = 0;
    int wholeDigits = 0;
    int decimals = -1; // -1: no separator yet
    for (QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            // A separator with no digit before it (",5") or a second separator makes the text no
            // number.
            if (decimals >= 0 || wholeDigits == 0) {
                return std::nullopt;
            }
            decimals = 0;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            const int digit = c.unicode() - '0';
            if (decimals < 0) {
                // A run of digits too long for any allowance stops here: it is refused below.
                whole = std::min<qint64>(whole * 10 + digit, 1000000);
                ++wholeDigits;
            } else if (++decimals > 2) {
                return std::nullopt;
            } else {
                // "1,5" gives whole 1 and cents 50, so 150; "0,25" gives 25.
                cents += digit * (decimals == 1 ? 10 : 1);
            }
        } else {
            return std::nullopt;
        }
    }
    // A trailing separator ("1,") parses as 100, which is why a number still being typed is
    // accepted.
    return whole * 100 + cents;
}

BoxCheck checkAllowance(const QString& text) {
    if (text.isEmpty()) {
        return BoxCheck::Accepted;
    }
    const std::optional<qint64> centiGo = allowanceOf(text);
    if (!centiGo) {
        return BoxCheck::NotNumber;
    }
    // Integer division: 999999 hundredths is 9999 and accepted; 1000000 is 10000 and refused.
    return *centiGo / 100 <= 9999 ? BoxCheck::Accepted : BoxCheck::Refused;
}

QString allowanceText(qint64 centiGo) {
    QString text = QString::number(centiGo / 100);
    if (const qint64 cents = centiGo % 100; cents != 0) {
        // 150 gives "1" then ",50", and the chop leaves "1,5". Since cents is not zero here, at
        // most one trailing zero is ever removed.
        text += QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
    }
    return text;
}

ActifState actifOnListLoaded(int activeCount) {
    if (activeCount >= 6) {
        return {false, false};
    }
    return {true, std::nullopt};
}

ActifState actifOnFixedHoursChosen(int activeCount) {
    if (activeCount < 6) {
        return {true, true};
    }
    return {false, false};
}

ActifState actifOnPlanSelected(bool planActive, int activeCount) {
    // An active plan keeps its box enabled and checked.
    if (planActive) {
        return {true, true};
    }
    if (activeCount > 5) {
        return {false, false};
    }
    // An inactive plan with at most five active leaves the box's enabled side as it is.
    return {std::nullopt, false};
}

ActifState actifOnNewPlan(int activeCount) {
    // The thresholds differ: a new plan loses "Actif" from five active plans, while a loaded list
    // keeps it enabled up to five.
    if (activeCount >= 5) {
        return {false, false};
    }
    return {true, std::nullopt};
}

PlanStart preparePlanFiles(const QString& apppath) {
    PlanStart start;
    PlanFiles plans(apppath);
    // A change of the plans cut short by the last run is put back before anything reads them.
    if (auto e = plans.rollBackJournal()) {
        start.errors.push_back(e);
    }
    // Errors are collected, not returned, so each later step still runs after a failure.
    if (auto e = plans.ensureExist()) {
        start.errors.push_back(e);
    }
    if (auto e = AssocFile(apppath).ensureExists()) {
        start.errors.push_back(e);
    }
    const auto count = plans.readCount();
    if (!count.ok()) {
        start.errors.push_back(count.error());
    }
    start.count = count.valueOr(0);
    start.countRead = count.ok();
    // An unreadable count gives count 0 but no first run.
    start.firstRun = count.ok() && start.count == 0;
    return start;
}

StoreError repairMissingResetDays(PlanFiles& files, const PlanFiles::Snapshot& plans) {
    for (const auto& p : plans.plans) {
        // One plan without a reset day is enough: repairResetDays is called once, and the loop
        // ends there.
        if (p.live() && p.resetDay.isEmpty()) {
            return files.repairResetDays();
        }
    }
    return {};
}

} // namespace horodial
