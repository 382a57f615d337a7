/*
 * Keeps the rules of the date-range panel apart from its widgets. Month and year choices, the
 * presets, "Mois Identique" and typed day texts update the two ends of the range. verifdat
 * compares those ends and, for the 1/31 preset, sets the end day. Warnings wait in m_messages
 * until takeMessages hands them over. launch runs the final check before the history is rebuilt.
 */
#include "history/DateRangePanel.h"

#include "shared/Calendar.h"
#include "shared/Locale.h"

#include <algorithm>
#include <cmath>

namespace horodial {

namespace {
constexpr int kFirstYear = 1999;

PanelMessage badDay() {
    return {QStringLiteral("Jour non valide."), QStringLiteral("Erreur de saisie")};
}

int wrapMonth(int month) {
    // Any integer maps into 1..12: 13 gives 1, 0 gives 12 and -1 gives 11. This lets "start + 2"
    // wrap across the year end.
    return ((month - 1) % 12 + 12) % 12 + 1;
}
} // namespace

std::vector<int> yearList(int currentYear) {
    std::vector<int> years;
    // A current year before 1999 still yields the single year 1999.
    for (int y = kFirstYear; y <= std::max(kFirstYear, currentYear + 1); ++y) {
        years.push_back(y);
    }
    return years;
}

DayBoxCheck checkDayBox(const QString& text, qsizetype cursor) {
    // The cursor is clamped into the text first, so the removal below stays inside it.
    DayBoxCheck c{text, false, false, std::clamp<qsizetype>(cursor, 0, text.size())};
    // An empty box is accepted, so the user can clear it before retyping.
    if (text.isEmpty()) {
        return c;
    }
    bool ok = false;
    const double v = appLocale().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v)) {
        // Rounding means a value such as 31.4, written in the locale's format, counts as 31 and is
        // kept.
        const double day = std::rint(v);
        if (day >= 1 && day <= 31) {
            return c;
        }
        // Only a number outside 1..31 brings a message. Text that is no number is refused
        // silently.
        c.message = true;
    }
    c.refused = true;
    // The character before the cursor is removed: "32" with cursor 2 becomes "3" with cursor 1,
    // and "0" becomes "".
    if (c.cursor > 0) {
        c.text.remove(--c.cursor, 1);
    }
    return c;
}

DateRangePanel::DateRangePanel(int currentYear)
    : m_firstYear(kFirstYear), m_lastYear(std::max(kFirstYear, currentYear + 1)),
      m_startYear(clampYear(currentYear)), m_endYear(clampYear(currentYear)) {}

int DateRangePanel::clampYear(int year) const {
    return std::clamp(year, m_firstYear, m_lastYear);
}

void DateRangePanel::open(int currentMonth, int currentYear) {
    m_startYear = clampYear(currentYear);
    // This end year is provisional: chooseStartMonth sets it again from the start year.
    selectEndYear(currentMonth >= 11 ? currentYear + 1 : currentYear);
    chooseStartMonth(currentMonth);
}

void DateRangePanel::chooseStartMonth(int month) {
    m_startMonth = wrapMonth(month);
    if (m_sameMonth) {
        m_endMonth = m_startMonth;
        selectEndYear(m_startYear);
    } else {
        // Example: start month 11 gives end month 1 of the next year, while start month 10 gives
        // end month 12 of the same year.
        m_endMonth = wrapMonth(m_startMonth + 2);
        selectEndYear(m_startMonth >= 11 ? m_startYear + 1 : m_startYear);
    }
    verifdat();
}

void DateRangePanel::chooseEndMonth(int month) {
    m_endMonth = wrapMonth(month);
}

void DateRangePanel::chooseStartYear(int year) {
    m_startYear = clampYear(year);
}

void DateRangePanel::chooseEndYear(int year) {
    selectEndYear(year);
}

void DateRangePanel::setSameMonth(bool checked) {
    m_sameMonth = checked;
    // Checking the box forces the 1/31 preset and ties the end to the start month and year. The
    // final verifdat then sets the end day to that month's length.
    if (checked) {
        choosePreset(Preset::FirstToLast);
        m_endMonth = m_startMonth;
        selectEndYear(m_startYear);
    }
    verifdat();
}

void DateRangePanel::choosePreset(Preset preset) {
    m_preset = preset;
    switch (preset) {
    case Preset::FirstToLast:
        m_startDay = QStringLiteral("1");
        m_endDay = QStringLiteral("31");
        break;
    case Preset::FifteenthToFourteenth:
        // The 15/14 preset cannot coexist with "Mois Identique", so the flag is cleared first.
        if (m_sameMonth) {
            m_sameMonth = false;
            verifdat();
        }
        // The start month goes two months before the end month. chooseStartMonth then puts the end
        // month back to the same value and recomputes the end year from the start year. For
        // example, end month 1 gives start month 11 and end year = start year + 1.
        chooseStartMonth(wrapMonth(m_endMonth - 2));
        m_startDay = QStringLiteral("15");
        m_endDay = QStringLiteral("14");
        break;
    case Preset::Custom:
        break;
    }
    verifdat();
}

DayBoxCheck DateRangePanel::changeDay(const QString& text, qsizetype cursor, QString& day) {
    DayBoxCheck c = checkDayBox(text, cursor);
    if (c.message) {
        m_messages.push_back(badDay());
    }
    // The stored day is the checked text, so a refused character never enters the state.
    day = c.text;
    return c;
}

DayBoxCheck DateRangePanel::changeStartDay(const QString& text, qsizetype cursor) {
    return changeDay(text, cursor, m_startDay);
}

DayBoxCheck DateRangePanel::changeEndDay(const QString& text, qsizetype cursor) {
    return changeDay(text, cursor, m_endDay);
}

void DateRangePanel::verifdat() {
    const auto start = rangeEndDay(rangeStart());
    const auto end = rangeEndDay(rangeEnd());
    // A day box left empty while typing has no date yet: nothing to check.
    if (start && end && *start > *end) {
        m_messages.push_back(
            {QStringLiteral(
                 "Date non valide. La date de départ ne peut être supérieur à celle de fin."),
             QStringLiteral("Erreur")});
        // m_errdat records the failure for launch. Returning early leaves the end day untouched.
        m_errdat = true;
        return;
    }
    if (m_preset != Preset::FirstToLast) {
        return;
    }
    // Only under the 1/31 preset does the end day follow the end month.
    m_endDay = QString::number(monthLength(m_endMonth, m_endYear));
}

bool DateRangePanel::launch() {
    // Cleared on each call, so the focus hint reflects this attempt only.
    m_focusEndDay = false;
    // An empty box, or one that holds no number (a pasted text), is no day.
    if (!dayBoxNumber(m_startDay)) {
        m_messages.push_back(badDay());
        return false;
    }
    if (!dayBoxNumber(m_endDay)) {
        m_messages.push_back(badDay());
        m_focusEndDay = true;
        return false;
    }
    // Cleared before and after verifdat, so only this check decides the result and errdat() reads
    // false once launch returns.
    m_errdat = false;
    verifdat();
    const bool ok = !m_errdat;
    m_errdat = false;
    return ok;
}

std::vector<PanelMessage> DateRangePanel::takeMessages() {
    std::vector<PanelMessage> out;
    // Swapping leaves the panel's queue empty for the next round of warnings.
    out.swap(m_messages);
    return out;
}

} // namespace horodial
