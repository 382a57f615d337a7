#pragma once

#include "store/Records.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace horodial {

// The six fields of the entry panel, in the order the checks go through them.
enum class EntryField { Hours = 0, Minutes = 1, Seconds = 2, Day = 3, Month = 4, Year = 5 };

// What the entry panel's fields hold, as typed.
struct EntryTexts {
    std::array<QString, 3> duration; // hours, minutes, seconds
    std::array<QString, 3> date;     // day, month, four-digit year
};

// A message of the entry panel, shown in a warning box with an OK button.
struct EntryMessage {
    QString text;
    QString title;
    bool operator==(const EntryMessage&) const = default;
};

// A refused recording: the message, and the field that gets the focus afterwards.
struct EntryRefusal {
    EntryMessage message;
    std::optional<EntryField> focus;
    bool operator==(const EntryRefusal&) const = default;
};

// A duration in hours, minutes and seconds.
struct Duration {
    int h = 0;
    int m = 0;
    int s = 0;
    bool operator==(const Duration&) const = default;
};

// The number a field's text holds in the French locale (comma as the decimal
// separator); nothing for an empty text or one that is no number.
std::optional<double> fieldNumber(const QString& text);

// Adds 35 seconds, carrying into the minutes and the hours.
Duration add35(Duration d);

// The "A" button: seconds "00" and one minute more, carrying into the hours (an
// hours field that holds no number counts as 0). Nothing when the minutes field
// holds no number.
std::optional<std::array<QString, 3>> nextMinute(const std::array<QString, 3>& duration);

// A duration and a complete date are needed: the first refusal in the order of
// the checks, or nothing when the fields may be recorded.
std::optional<EntryRefusal> verifsaisit(const EntryTexts& texts);

// The checks of "Enregistrer" before anything is written: the fields, a chosen
// plan, a year within 1999 to 2999.
std::optional<EntryRefusal> recordingRefusal(const EntryTexts& texts, int chosenPlan);

// What the panel adds to the fields when a record is written.
struct RecordChoice {
    int plan = 0;         // the chosen plan number
    int tarif = 2;        // the chosen tariff class
    bool arrondi = false; // "Arrondi" checked
    bool ajout35 = false; // "Ajout 35s" checked
};

// The record "Enregistrer" appends: the seconds rounded up to the next minute
// with "Arrondi", 35 seconds added for classes 0, 2 and 3 and again with
// "Ajout 35s". Empty fields and texts that are no number are stored as 0.
TarcomRec newRecord(const EntryTexts& texts, const RecordChoice& choice);

// The record "Enreg. Modif." writes back: as above, except that the automatic
// 35 seconds of the classes were added when the connection was first recorded.
TarcomRec modifiedRecord(const EntryTexts& texts, const RecordChoice& choice);

// The typing checks of a duration field at a key release.
struct DurationKeyCheck {
    enum class Kind {
        Empty,      // nothing to check
        Accepted,   // a number within the field's range
        OutOfRange, // the message, then the character typed is taken back
        NotNumber,  // the character typed is taken back without a message
    };
    Kind kind = Kind::Empty;
    std::optional<EntryMessage> message;
};
DurationKeyCheck checkDurationKey(EntryField field, const QString& text);

// The typing checks of a date field at a key release.
struct DateKeyCheck {
    enum class Kind {
        Ignored,    // the Backspace key: nothing is checked
        NotNumber,  // the character typed is taken back without a message
        OutOfRange, // the message, then the character typed is taken back
        Incomplete, // another date field holds no number yet
        Complete,   // the day brought within its month and the day name
    };
    Kind kind = Kind::Ignored;
    std::optional<EntryMessage> message;
    QString day;     // the day field afterwards (Complete)
    QString dayName; // the day name of the date (Complete)
};
DateKeyCheck checkDateKey(EntryField field, bool backspaceKey, const std::array<QString, 3>& date);

// The day brought within its month of the Gregorian calendar: a day past the
// month's end becomes its last day; any other text is kept.
QString clampDay(const QString& day, int month, int year);

// The French day name of a date, empty for a date that does not exist.
QString dayNameOf(int day, int month, int year);

// The date fields for a date: day and month on two digits, the year on four.
std::array<QString, 3> dateTexts(const QDate& date);

// The fields of a loaded record: duration, day and month on two digits, the year plain.
EntryTexts recordTexts(const TarcomRec& rec);

// Whether a history line opens a record when clicked: separator lines (a "*" as
// second character) and lines without a record number ("Pas de connexion") do not.
bool loadsRecord(const QString& lineText, int itemData);

// The two lines of the notice shown after an automatic recording: the duration
// ("1h  5'30''") and "Avec : " with the plan's name.
QString noticeDuration(const TarcomRec& rec);
QString noticePlan(const QString& planText);

} // namespace horodial
