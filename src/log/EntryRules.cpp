/*
 * Turns the entry panel's typed texts into log records and checks them. fieldNumber parses through
 * the application locale, and wholeNumber and storedValue reduce texts to the integers a record
 * can hold. build and finish then assemble a TarcomRec; newRecord and modifiedRecord differ only
 * in the automatic 35 seconds. The key checks run as each duration or date key is released, while
 * verifsaisit and recordingRefusal run before a write and return the first refusal found.
 */
#include "log/EntryRules.h"

#include "shared/Align.h"
#include "shared/Calendar.h"
#include "shared/Locale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace horodial {

namespace {

constexpr int kFirstYear = 1999;
constexpr int kLastYear = 2999;

QString yearMessage() {
    return QString::fromUtf8("Année non valide (1999 à 2999)  ;-)");
}

// The whole number a text holds (rounded to the nearest, halves to even).
std::optional<int> wholeNumber(const QString& text) {
    const auto v = fieldNumber(text);
    if (!v) {
        return std::nullopt;
    }
    const double r = std::nearbyint(*v);
    // A value outside int would make the cast undefined, so it counts as no number.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(r);
}

// What a field stores: its whole number when it fits the field, else 0 (an
// empty field, a pasted text that is no number, a number the field cannot hold).
int storedValue(const QString& text, int lowest, int highest) {
    const auto v = wholeNumber(text);
    // Example: "300" in an hours field, "-5" or "abc" are stored as 0, and "12,6" becomes 13.
    return v && *v >= lowest && *v <= highest ? *v : 0;
}

quint8 storedByte(int v) {
    // Clamps instead of wrapping: a plan number of 300 is stored as 255 and a negative class as 0.
    return static_cast<quint8>(std::clamp(v, 0, 255));
}

// Steps shared by the two writes: the rounding of "Arrondi" when the seconds are
// not 0, then the duration, the date, the plan and the class from the fields.
struct Built {
    Duration d;
    TarcomRec rec;
};

Built build(const EntryTexts& texts, const RecordChoice& choice) {
    std::array<QString, 3> duration = texts.duration;
    // Rounding works on the texts before conversion: "1", "59", "30" becomes "2", "0", "00". A
    // minutes text that holds no number leaves the duration unrounded.
    if (choice.arrondi && fieldNumber(duration[2]).value_or(0) != 0) {
        if (auto rounded = nextMinute(duration)) {
            duration = *rounded;
        }
    }
    Built b;
    b.d = {storedValue(duration[0], 0, 255), storedValue(duration[1], 0, 255),
           storedValue(duration[2], 0, 255)};
    b.rec.jour = static_cast<quint8>(storedValue(texts.date[0], 0, 255));
    b.rec.mois = static_cast<quint8>(storedValue(texts.date[1], 0, 255));
    // The year keeps the full qint16 range here; its 1999 to 2999 limit is checked only by
    // recordingRefusal.
    b.rec.annee = static_cast<qint16>(storedValue(texts.date[2], -32768, 32767));
    b.rec.fai = storedByte(choice.plan);
    b.rec.tarif = storedByte(choice.tarif);
    return b;
}

TarcomRec finish(Built b) {
    // Hours that add35 carried past 255 are clamped to 255.
    b.rec.heure = storedByte(b.d.h);
    b.rec.minute = storedByte(b.d.m);
    b.rec.seconde = storedByte(b.d.s);
    return b.rec;
}

} // namespace

std::optional<double> fieldNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = appLocale().toDouble(t, &ok);
    // Infinite and NaN results are refused too, so every later comparison and rounding gets a
    // finite number.
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

Duration add35(Duration d) {
    d.s += 35;
    // Each unit carries only once: an input of 85 seconds or more still leaves 60 or more
    // afterwards.
    if (d.s >= 60) {
        d.s -= 60;
        d.m += 1;
        if (d.m >= 60) {
            d.m -= 60;
            d.h += 1;
        }
    }
    return d;
}

std::optional<std::array<QString, 3>> nextMinute(const std::array<QString, 3>& duration) {
    const auto minutes = wholeNumber(duration[1]);
    if (!minutes) {
        return std::nullopt;
    }
    std::array<QString, 3> out = duration;
    out[2] = QStringLiteral("00");
    int m = *minutes + 1;
    // Example: "59" minutes with "3" hours gives "4", "0", "00"; the new minutes text is not
    // zero-padded.
    if (m >= 60) {
        m -= 60;
        out[0] = QString::number(wholeNumber(duration[0]).value_or(0) + 1);
    }
    out[1] = QString::number(m);
    return out;
}

std::optional<EntryRefusal> verifsaisit(const EntryTexts& texts) {
    const bool noDuration = std::all_of(texts.duration.begin(), texts.duration.end(),
                                        [](const QString& t) { return t.trimmed().isEmpty(); });
    // One filled duration field is enough; the refusal comes only when all three are empty.
    if (noDuration) {
        return EntryRefusal{
            {QString::fromUtf8("Saisir une durée de connexion."), QStringLiteral("Oubli")},
            EntryField::Hours};
    }
    for (int i = 0; i < 3; ++i) {
        if (texts.date[static_cast<std::size_t>(i)].trimmed().isEmpty()) {
            return EntryRefusal{{QStringLiteral("Date non valide."), QStringLiteral("Erreur")},
                                static_cast<EntryField>(int(EntryField::Day) + i)};
        }
    }
    return std::nullopt;
}

std::optional<EntryRefusal> recordingRefusal(const EntryTexts& texts, int chosenPlan) {
    if (auto r = verifsaisit(texts)) {
        return r;
    }
    if (chosenPlan == 0) {
        return EntryRefusal{{QStringLiteral("Selectionner un F.A.I."), QStringLiteral("Oubli")},
                            std::nullopt};
    }
    // The year is compared unrounded, and a year that is no number counts as 0, so "abc" is
    // refused here as out of range.
    const double year = fieldNumber(texts.date[2]).value_or(0);
    if (year < kFirstYear || year > kLastYear) {
        return EntryRefusal{{yearMessage(), QStringLiteral("Erreur de saisie")}, EntryField::Year};
    }
    return std::nullopt;
}

TarcomRec newRecord(const EntryTexts& texts, const RecordChoice& choice) {
    Built b = build(texts, choice);
    // Primaliste classes 7 and 8 get no automatic 35 seconds. Example: class 2 with Ajout 35s
    // turns 0:00:50 into 0:01:25, then into 0:02:00.
    if (choice.tarif == 0 || choice.tarif == 2 || choice.tarif == 3) {
        b.d = add35(b.d);
    }
    if (choice.ajout35) {
        b.d = add35(b.d);
    }
    return finish(b);
}

TarcomRec modifiedRecord(const EntryTexts& texts, const RecordChoice& choice) {
    Built b = build(texts, choice);
    if (choice.ajout35) {
        b.d = add35(b.d);
    }
    return finish(b);
}

DurationKeyCheck checkDurationKey(EntryField field, const QString& text) {
    DurationKeyCheck c;
    // A field emptied by deletion is not checked.
    if (text.isEmpty()) {
        return c;
    }
    const auto v = fieldNumber(text);
    if (!v) {
        c.kind = DurationKeyCheck::Kind::NotNumber;
        return c;
    }
    QString message;
    switch (field) {
    case EntryField::Hours:
        // Values are compared as doubles, so "59,5" minutes passes; hours go up to 50 inclusive.
        if (*v < 0 || *v > 50) {
            message = QStringLiteral("Heure non valide.");
        }
        break;
    case EntryField::Minutes:
        if (*v < 0 || *v >= 60) {
            message = QStringLiteral("Minutes non valide.");
        }
        break;
    default:
        if (*v < 0 || *v >= 60) {
            message = QStringLiteral("Secondes non valide.");
        }
        break;
    }
    if (message.isEmpty()) {
        c.kind = DurationKeyCheck::Kind::Accepted;
    } else {
        c.kind = DurationKeyCheck::Kind::OutOfRange;
        c.message = EntryMessage{message, QStringLiteral("Erreur de saisie")};
    }
    return c;
}

DateKeyCheck checkDateKey(EntryField field, bool backspaceKey, const std::array<QString, 3>& date) {
    DateKeyCheck c;
    if (backspaceKey) {
        return c;
    }
    // Only the date field the key was in gets the range check. A field that is not a date maps to
    // the day or the year.
    const int index = std::clamp(int(field) - int(EntryField::Day), 0, 2);
    const auto v = fieldNumber(date[static_cast<std::size_t>(index)]);
    if (!v) {
        c.kind = DateKeyCheck::Kind::NotNumber;
        return c;
    }
    QString message;
    if (index == 0 && (*v <= 0 || *v >= 32)) {
        message = QStringLiteral("Jour non valide.");
    } else if (index == 1 && (*v < 1 || *v > 12)) {
        message = QStringLiteral("Mois non valide.");
    } else if (index == 2 && (*v < 0 || *v >= 3000)) {
        message = yearMessage();
    }
    if (!message.isEmpty()) {
        c.kind = DateKeyCheck::Kind::OutOfRange;
        c.message = EntryMessage{message, QStringLiteral("Erreur de saisie")};
        return c;
    }
    const auto day = wholeNumber(date[0]);
    const auto month = wholeNumber(date[1]);
    const auto year = wholeNumber(date[2]);
    // The day is clamped and named only once all three date fields hold numbers.
    if (!day || !month || !year) {
        c.kind = DateKeyCheck::Kind::Incomplete;
        return c;
    }
    c.kind = DateKeyCheck::Kind::Complete;
    // Example: day "31" with month 4 becomes "30", and the day name is that of the 30th.
    c.day = clampDay(date[0], *month, *year);
    c.dayName = dayNameOf(wholeNumber(c.day).value_or(0), *month, *year);
    return c;
}

QString clampDay(const QString& day, int month, int year) {
    const auto d = fieldNumber(day);
    if (!d) {
        return day;
    }
    const int last = monthLength(month, year);
    // A kept day is returned as typed, while a clamped day is not zero-padded.
    return *d > last ? QString::number(last) : day;
}

QString dayNameOf(int day, int month, int year) {
    const QDate date(year, month, day);
    return date.isValid() ? jourda(weekdayNumber(date)) : QString();
}

std::array<QString, 3> dateTexts(const QDate& date) {
    return {QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')),
            QString::number(date.year())};
}

EntryTexts recordTexts(const TarcomRec& rec) {
    EntryTexts t;
    t.duration = {zero2(int(rec.heure)), zero2(int(rec.minute)), zero2(int(rec.seconde))};
    t.date = {zero2(int(rec.jour)), zero2(int(rec.mois)), QString::number(rec.annee)};
    return t;
}

bool loadsRecord(const QString& lineText, int itemData) {
    if (itemData == 0) {
        return false;
    }
    // An empty or one-character line gives an empty second character, so such a line loads its
    // record.
    return lineText.mid(1, 1).trimmed() != QLatin1String("*");
}

QString noticeDuration(const TarcomRec& rec) {
    return QString::number(rec.heure) + QStringLiteral("h ") + esp2(int(rec.minute)) +
           QLatin1Char('\'') + esp2(int(rec.seconde)) + QStringLiteral("''");
}

QString noticePlan(const QString& planText) {
    return QStringLiteral("Avec : ") + planText.trimmed();
}

} // namespace horodial
