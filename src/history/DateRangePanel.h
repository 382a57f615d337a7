#pragma once

#include "history/HistoryBuilder.h"

#include <QString>

#include <vector>

namespace horodial {

// The years the date panel offers: 1999 to the year after the current one.
std::vector<int> yearList(int currentYear);

// What a day box does with the text typed into it.
struct DayBoxCheck {
    QString text;         // the box's text afterwards
    bool refused = false; // the character typed was taken back
    bool message = false; // "Jour non valide." is shown (a number outside 1..31)
    qsizetype cursor = 0; // the cursor's place afterwards
};
// cursor: the cursor's place once the character was typed, just after it; the
// character taken back is that one, wherever it was typed.
DayBoxCheck checkDayBox(const QString& text, qsizetype cursor);

// A message the panel shows: text, title, with the exclamation icon.
struct PanelMessage {
    QString text;
    QString title;
    bool operator==(const PanelMessage&) const = default;
};

// The date-range panel without its widgets: the two ends of the range, the
// presets and "Mois Identique", kept consistent as the handlers say. The
// window mirrors this state into its controls after each call.
class DateRangePanel {
  public:
    enum class Preset { FirstToLast = 0, FifteenthToFourteenth = 1, Custom = 2 };

    explicit DateRangePanel(int currentYear);

    // Opening the panel: the current month and year as start, two months later as end.
    void open(int currentMonth, int currentYear);
    void chooseStartMonth(int month); // Click of the start month list
    void chooseEndMonth(int month);   // Click of the end month list
    void chooseStartYear(int year);
    void chooseEndYear(int year);
    void setSameMonth(bool checked); // "Mois Identique"
    void choosePreset(Preset preset);
    // A day box changed (start or end): the text is checked as typed.
    DayBoxCheck changeStartDay(const QString& text, qsizetype cursor);
    DayBoxCheck changeEndDay(const QString& text, qsizetype cursor);
    // The same, typed at the end of the box.
    DayBoxCheck changeStartDay(const QString& text) { return changeStartDay(text, text.size()); }
    DayBoxCheck changeEndDay(const QString& text) { return changeEndDay(text, text.size()); }
    // Key released in a day box: custom days from now on.
    void dayKeyReleased() { choosePreset(Preset::Custom); }
    // "Lancer": true when the history is to be rebuilt on the range; otherwise
    // the messages say why, and focusEndDay tells which box gets the focus.
    bool launch();
    bool focusEndDay() const { return m_focusEndDay; }

    // Takes the messages shown since the last call, in order.
    std::vector<PanelMessage> takeMessages();

    int startYear() const { return m_startYear; }
    int endYear() const { return m_endYear; }
    int startMonth() const { return m_startMonth; } // 1..12
    int endMonth() const { return m_endMonth; }
    const QString& startDay() const { return m_startDay; }
    const QString& endDay() const { return m_endDay; }
    Preset preset() const { return m_preset; }
    bool sameMonth() const { return m_sameMonth; }
    bool endMonthEnabled() const { return !m_sameMonth; }
    bool fifteenthPresetEnabled() const { return !m_sameMonth; }
    bool errdat() const { return m_errdat; }
    int firstYear() const { return m_firstYear; }
    int lastYear() const { return m_lastYear; }

    RangeEnd rangeStart() const { return {m_startYear, m_startMonth, m_startDay}; }
    RangeEnd rangeEnd() const { return {m_endYear, m_endMonth, m_endDay}; }

    // Checks the range and, for the preset "  1 / 31", puts the end day at the
    // end month's length.
    void verifdat();

  private:
    int clampYear(int year) const;
    DayBoxCheck changeDay(const QString& text, qsizetype cursor, QString& day);
    void selectEndYear(int year) { m_endYear = clampYear(year); }

    int m_firstYear;
    int m_lastYear;
    int m_startYear;
    int m_endYear;
    int m_startMonth = 1;
    int m_endMonth = 1;
    QString m_startDay = QStringLiteral("1");
    QString m_endDay = QStringLiteral("31");
    Preset m_preset = Preset::FirstToLast;
    bool m_sameMonth = false;
    bool m_errdat = false;
    bool m_focusEndDay = false;
    std::vector<PanelMessage> m_messages;
};

} // namespace horodial
