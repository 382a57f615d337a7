// The entry panel's rules without widgets: durations, refusals, the records
// written, the typing checks and the tariff options.
#include "log/EntryPanel.h"
#include "log/EntryRules.h"
#include "shared/MainState.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

// Converts a UTF-8 literal so that expected texts with accents, such as "Année", compare equal to
// the QStrings the rules return.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// The duration triple (hours, minutes, seconds) comes first, then the date triple (day, month,
// year). The default date 10/03/2002 is valid, so duration-only cases never reach the date
// refusals.
EntryTexts fields(const char* h, const char* m, const char* s, const char* day = "10",
                  const char* month = "03", const char* year = "2002") {
    return {{q(h), q(m), q(s)}, {q(day), q(month), q(year)}};
}

// Reduces a stored record to its hour, minute and second fields so each case compares one
// Duration.
Duration durationOf(const TarcomRec& r) {
    return {r.heure, r.minute, r.seconde};
}

} // namespace

// Each case adds 35 seconds and carries. For example, 0:59:40 gives 75 seconds, so 15 seconds
// remain and one minute carries; 60 minutes then carry to 1:00:15. 0:0:24 becomes 0:0:59 with no
// carry, because the sum stays below 60.
TEST(EntryRules, Add35CarriesIntoMinutesAndHours) {
    const struct {
        Duration in, out;
    } cases[] = {
        {{0, 0, 24}, {0, 0, 59}},  {{0, 0, 25}, {0, 1, 0}},  {{0, 5, 25}, {0, 6, 0}},
        {{0, 59, 40}, {1, 0, 15}}, {{1, 0, 15}, {1, 0, 50}}, {{2, 59, 59}, {3, 0, 34}},
    };
    // The streamed h:m:s names the failing input, since every case shares one EXPECT line.
    for (const auto& c : cases) {
        EXPECT_EQ(add35(c.in), c.out) << c.in.h << ":" << c.in.m << ":" << c.in.s;
    }
}

// Seconds always come back as "00" and one minute is always added, even from 0 seconds. 59 minutes
// carry into the hour, and a carried hour loses its leading zero ("01" becomes "2"). Empty hours
// stay empty when nothing carries. An empty or non-numeric minutes field gives nullopt.
TEST(EntryRules, NextMinuteRoundsTheFields) {
    using Texts = std::array<QString, 3>;
    const struct {
        Texts in;
        std::optional<Texts> out;
    } cases[] = {
        {{q(""), q("5"), q("25")}, Texts{q(""), q("6"), q("00")}},
        {{q("01"), q("59"), q("30")}, Texts{q("2"), q("0"), q("00")}},
        {{q(""), q("59"), q("")}, Texts{q("1"), q("0"), q("00")}},     // empty hours count as 0
        {{q("0"), q("10"), q("00")}, Texts{q("0"), q("11"), q("00")}}, // a minute even at 0 seconds
        {{q("7"), q(""), q("30")}, std::nullopt},
        {{q("7"), q("x"), q("30")}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextMinute(c.in), c.out) << c.in[0].toStdString() << "|" << c.in[1].toStdString();
    }
}

// Refusals follow a fixed order. A blank duration comes first, and a space alone counts as blank.
// Then come an empty day, month and year, then plan 0 (no plan chosen), and last the year range
// 1999 to 2999. In "duration before date" every date field is empty and no plan is chosen, yet
// only the duration refusal is reported.
TEST(EntryRules, RefusalsComeInTheirOrder) {
    const QString year = q("Année non valide (1999 à 2999)  ;-)");
    const EntryRefusal noDuration{{q("Saisir une durée de connexion."), q("Oubli")},
                                  EntryField::Hours};
    auto badDate = [](EntryField f) {
        return EntryRefusal{{q("Date non valide."), q("Erreur")}, f};
    };
    // Unlike the other refusals, this one names no field to focus.
    const EntryRefusal noPlan{{q("Selectionner un F.A.I."), q("Oubli")}, std::nullopt};
    const EntryRefusal badYear{{year, q("Erreur de saisie")}, EntryField::Year};
    const struct {
        const char* name;
        EntryTexts texts;
        int plan;
        std::optional<EntryRefusal> refusal;
    } cases[] = {
        {"all durations empty", fields("", "", ""), 1, noDuration},
        {"duration before date", fields("", " ", "", "", "", ""), 0, noDuration},
        {"day empty", fields("", "5", "", "", "", ""), 1, badDate(EntryField::Day)},
        {"month empty", fields("1", "", "", "3", "", ""), 1, badDate(EntryField::Month)},
        {"year empty", fields("", "", "4", "3", "4", ""), 0, badDate(EntryField::Year)},
        {"no plan before the year", fields("1", "", "", "3", "4", "1998"), 0, noPlan},
        {"1998", fields("1", "", "", "3", "4", "1998"), 1, badYear},
        {"1999", fields("1", "", "", "3", "4", "1999"), 1, std::nullopt},
        {"2999", fields("1", "", "", "3", "4", "2999"), 1, std::nullopt},
        {"3000", fields("1", "", "", "3", "4", "3000"), 1, badYear},
        {"year no number", fields("1", "", "", "3", "4", "2oo2"), 1, badYear},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordingRefusal(c.texts, c.plan), c.refusal) << c.name;
    }
    // Saving a change checks the fields only: any plan, any year the typing let through.
    EXPECT_EQ(verifsaisit(fields("1", "", "", "3", "4", "1998")), std::nullopt);
}

// New records add 35 seconds for classes 2 and 3, so 0:5:25 becomes 0:6:00, and store class 7 as
// typed. Class 1 adds only when Ajout 35s is set. Class 0 with Ajout 35s adds twice: 0:59:40
// becomes 1:00:15, then 1:00:50. Arrondi rounds up first and leaves a whole minute alone, so
// 0:10:5 becomes 0:11:00 and class 2 then makes it 0:11:35. Text that is not a number, or a
// negative value, is stored as 0.
TEST(EntryRules, NewRecordAppliesTheDurationRules) {
    const struct {
        const char* name;
        EntryTexts texts;
        RecordChoice choice;
        Duration stored;
    } cases[] = {
        {"normal", fields("0", "5", "25"), {1, 2, false, false}, {0, 6, 0}},
        {"Primaliste", fields("0", "5", "25"), {1, 7, false, false}, {0, 5, 25}},
        {"Demi Tarif", fields("0", "5", "25"), {1, 3, false, false}, {0, 6, 0}},
        {"Forfait + Ajout 35s", fields("0", "5", "25"), {1, 1, false, true}, {0, 6, 0}},
        {"Malicio + Ajout 35s", fields("0", "59", "40"), {1, 0, false, true}, {1, 0, 50}},
        {"Gratuit + Arrondi", fields("1", "59", "30"), {1, 4, true, false}, {2, 0, 0}},
        {"Arrondi at 0 seconds", fields("0", "10", "0"), {1, 4, true, false}, {0, 10, 0}},
        {"Arrondi, seconds empty", fields("0", "10", ""), {1, 4, true, false}, {0, 10, 0}},
        {"Arrondi then 35 s", fields("0", "10", "5"), {1, 2, true, false}, {0, 11, 35}},
        {"minutes only", fields("", "12", ""), {1, 1, false, false}, {0, 12, 0}},
        {"pasted text as 0", fields("1", "1O", "5"), {1, 1, false, false}, {1, 0, 5}},
        {"negative as 0", fields("-2", "3", "4"), {1, 1, false, false}, {0, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationOf(newRecord(c.texts, c.choice)), c.stored) << c.name;
    }
}

TEST(EntryRules, RecordFieldsComeFromTheFields) {
    // The first two RecordChoice values become fai and tarif. The flags supprime and reserve start
    // at 0, and the date fields are read straight from the texts.
    const TarcomRec r = newRecord(fields("1", "2", "3", "31", "12", "2999"), {7, 4, false, false});
    EXPECT_EQ(r.jour, 31);
    EXPECT_EQ(r.mois, 12);
    EXPECT_EQ(r.annee, 2999);
    EXPECT_EQ(r.fai, 7);
    EXPECT_EQ(r.tarif, 4);
    EXPECT_EQ(r.supprime, 0);
    EXPECT_EQ(r.reserve, 0);
    // A date field pasted with letters is stored as 0.
    const TarcomRec pasted = newRecord(fields("1", "", "", "x", "4", "2002"), {7, 4, false, false});
    EXPECT_EQ(pasted.jour, 0);
    EXPECT_EQ(pasted.mois, 4);
}

// Modified records skip the per-class 35 seconds, so class 2 keeps 0:6:00 and class 0 keeps
// 0:6:35. An explicit Ajout 35s still adds (0:6:35 becomes 0:7:10), and Arrondi still rounds up
// (0:6:35 becomes 0:7:00).
TEST(EntryRules, ModifiedRecordAddsNoClassSeconds) {
    const struct {
        const char* name;
        EntryTexts texts;
        RecordChoice choice;
        Duration stored;
    } cases[] = {
        {"normal unchanged", fields("00", "06", "00"), {1, 2, false, false}, {0, 6, 0}},
        {"Malicio unchanged", fields("00", "06", "35"), {1, 0, false, false}, {0, 6, 35}},
        {"Ajout 35s", fields("00", "06", "35"), {1, 1, false, true}, {0, 7, 10}},
        {"Arrondi", fields("00", "06", "35"), {1, 4, true, false}, {0, 7, 0}},
        {"empty fields", fields("", "06", ""), {1, 1, false, false}, {0, 6, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationOf(modifiedRecord(c.texts, c.choice)), c.stored) << c.name;
    }
}

// Hours accept 0 to 50, while minutes and seconds accept 0 to 59. Empty text is its own kind, not
// an error. "-" alone and "1a" are NotNumber and carry no message. "-1" parses as a number, so it
// fails the range check and does carry a message. Every message uses the caption "Erreur de
// saisie".
TEST(EntryRules, DurationKeyVerdicts) {
    using K = DurationKeyCheck::Kind;
    const struct {
        EntryField field;
        const char* text;
        K kind;
        const char* message;
    } cases[] = {
        {EntryField::Hours, "", K::Empty, nullptr},
        {EntryField::Hours, "7", K::Accepted, nullptr},
        {EntryField::Hours, "50", K::Accepted, nullptr},
        {EntryField::Hours, "51", K::OutOfRange, "Heure non valide."},
        {EntryField::Hours, "75", K::OutOfRange, "Heure non valide."},
        {EntryField::Minutes, "59", K::Accepted, nullptr},
        {EntryField::Minutes, "60", K::OutOfRange, "Minutes non valide."},
        {EntryField::Seconds, "60", K::OutOfRange, "Secondes non valide."},
        {EntryField::Seconds, "-1", K::OutOfRange, "Secondes non valide."},
        {EntryField::Minutes, "1a", K::NotNumber, nullptr},
        {EntryField::Hours, "-", K::NotNumber, nullptr},
    };
    for (const auto& c : cases) {
        const DurationKeyCheck v = checkDurationKey(c.field, q(c.text));
        EXPECT_EQ(v.kind, c.kind) << c.text;
        // Only out-of-range verdicts carry a message; the else branch checks that every other kind
        // carries none.
        if (c.message != nullptr) {
            ASSERT_TRUE(v.message.has_value()) << c.text;
            EXPECT_EQ(*v.message, (EntryMessage{q(c.message), q("Erreur de saisie")}));
        } else {
            EXPECT_FALSE(v.message.has_value()) << c.text;
        }
    }
}

// A backspace is Ignored whatever the texts hold, and an emptied field makes the date Incomplete.
// A complete date clamps the day to the month's length and names the weekday. For example, 31
// followed by month 4 gives 30, and 29 February gives 28 in 2005 and 2100 but 29 in 2000, 2004 and
// 2028. A one-digit year is still Complete.
TEST(EntryRules, DateKeyVerdicts) {
    using K = DateKeyCheck::Kind;
    const struct {
        const char* name;
        EntryField field;
        bool backspace;
        std::array<const char*, 3> date;
        K kind;
        const char* message;
        const char* day;
        const char* dayName;
    } cases[] = {
        {"backspace", EntryField::Day, true, {"x", "4", "2002"}, K::Ignored, nullptr, "", ""},
        {"letter", EntryField::Day, false, {"3x", "4", "2002"}, K::NotNumber, nullptr, "", ""},
        {"day 32",
         EntryField::Day,
         false,
         {"32", "4", "2002"},
         K::OutOfRange,
         "Jour non valide.",
         "",
         ""},
        {"day 0",
         EntryField::Day,
         false,
         {"0", "4", "2002"},
         K::OutOfRange,
         "Jour non valide.",
         "",
         ""},
        {"month 13",
         EntryField::Month,
         false,
         {"3", "13", "2002"},
         K::OutOfRange,
         "Mois non valide.",
         "",
         ""},
        {"year 3000",
         EntryField::Year,
         false,
         {"3", "4", "3000"},
         K::OutOfRange,
         "Année non valide (1999 à 2999)  ;-)",
         "",
         ""},
        {"month emptied",
         EntryField::Day,
         false,
         {"3", "", "2002"},
         K::Incomplete,
         nullptr,
         "",
         ""},
        {"31 March",
         EntryField::Day,
         false,
         {"31", "03", "2002"},
         K::Complete,
         nullptr,
         "31",
         "Dimanche"},
        {"31 then April",
         EntryField::Month,
         false,
         {"31", "4", "2002"},
         K::Complete,
         nullptr,
         "30",
         "Mardi"},
        {"29 Feb 2004",
         EntryField::Day,
         false,
         {"29", "02", "2004"},
         K::Complete,
         nullptr,
         "29",
         "Dimanche"},
        {"29 Feb 2005",
         EntryField::Day,
         false,
         {"29", "02", "2005"},
         K::Complete,
         nullptr,
         "28",
         "Lundi"},
        {"29 Feb 2028",
         EntryField::Day,
         false,
         {"29", "02", "2028"},
         K::Complete,
         nullptr,
         "29",
         "Mardi"},
        {"30 Feb 2000",
         EntryField::Day,
         false,
         {"30", "02", "2000"},
         K::Complete,
         nullptr,
         "29",
         "Mardi"},
        {"29 Feb 2100",
         EntryField::Year,
         false,
         {"29", "2", "2100"},
         K::Complete,
         nullptr,
         "28",
         "Dimanche"},
        {"first year digit",
         EntryField::Year,
         false,
         {"29", "02", "2"},
         K::Complete,
         nullptr,
         "28",
         "Jeudi"},
    };
    for (const auto& c : cases) {
        const DateKeyCheck v =
            checkDateKey(c.field, c.backspace, {q(c.date[0]), q(c.date[1]), q(c.date[2])});
        EXPECT_EQ(v.kind, c.kind) << c.name;
        // Whether a message is present must match the case. The text is compared only when both
        // exist, so a missing message fails once and is never dereferenced.
        EXPECT_EQ(v.message.has_value(), c.message != nullptr) << c.name;
        if (c.message != nullptr && v.message) {
            EXPECT_EQ(*v.message, (EntryMessage{q(c.message), q("Erreur de saisie")})) << c.name;
        }
        // The day and weekday name are checked only for Complete verdicts; the other kinds leave
        // them unchecked.
        if (c.kind == K::Complete) {
            EXPECT_EQ(v.day, q(c.day)) << c.name;
            EXPECT_EQ(v.dayName, q(c.dayName)) << c.name;
        }
    }
}

TEST(EntryRules, HistoryLinesThatLoadARecord) {
    // A dated history line loads a record. A " *" separator line never does, whatever the second
    // argument, and neither does the "Pas de connexion" line.
    EXPECT_TRUE(loadsRecord(q(" 5- 3-02  0h 6' 0''  Orange"), 12));
    EXPECT_FALSE(loadsRecord(q(" *  *  *  *  *"), 0));
    EXPECT_FALSE(loadsRecord(q(" *  *  *  *  *"), 4)); // a separator, whatever its data
    EXPECT_FALSE(loadsRecord(q("Pas de connexion"), 0));
}

TEST(EntryRules, LoadedRecordAndNoticeTexts) {
    TarcomRec r;
    r.heure = 1;
    r.minute = 5;
    r.seconde = 30;
    r.jour = 7;
    r.mois = 11;
    r.annee = 2003;
    // recordTexts pads hours, minutes, seconds, day and month to two digits. noticeDuration leaves
    // hours unpadded but right-aligns minutes and seconds in two characters: 5'30 becomes "
    // 5'30''" and 12'0 becomes " 12' 0''". noticePlan trims trailing spaces and prefixes "Avec :
    // ".
    const EntryTexts t = recordTexts(r);
    EXPECT_EQ(t.duration, (std::array<QString, 3>{q("01"), q("05"), q("30")}));
    EXPECT_EQ(t.date, (std::array<QString, 3>{q("07"), q("11"), q("2003")}));
    EXPECT_EQ(noticeDuration(r), q("1h  5'30''"));
    r.minute = 12;
    r.seconde = 0;
    EXPECT_EQ(noticeDuration(r), q("1h 12' 0''"));
    EXPECT_EQ(noticePlan(q("Orange         ")), q("Avec : Orange"));
    EXPECT_EQ(dateTexts(QDate(2002, 3, 5)), (std::array<QString, 3>{q("05"), q("03"), q("2002")}));
}

// ---- Tariff options ----

namespace {

// Builds a plan with only its tariff and hour count set, both narrowed to bytes; the hours default
// to 20.
FaiRec plan(int tarif, int heures = 20) {
    FaiRec p;
    p.tarif = static_cast<quint8>(tarif);
    p.heures = static_cast<quint8>(heures);
    return p;
}

// Marks the settings live and sets the two option values, which these tests give as 100 or 0.
Fai3Rec settings(int arrondi, int ajout35) {
    Fai3Rec s;
    s.etat = Fai3Rec::kLive;
    s.arrondi = static_cast<qint16>(arrondi);
    s.ajout35 = static_cast<qint16>(ajout35);
    return s;
}

} // namespace

// For a tariff-1 plan, option 1 is selected, enabled and yellow, label30 shows the plan's hours as
// "25heures", and option 0, Demi Tarif and Primaliste are disabled. With both settings at 100,
// only Ajout 35s is checked. A tariff-2 plan checks Arrondi from its 100 setting, hides label30,
// enables option 0 and Primaliste, and moves the yellow to option 2.
TEST(EntryPanel, PlanChoiceSetsClassBoxesAndLimits) {
    MainState state;
    EntryPanel p(state);
    p.choosePlan(3, plan(1, 25), settings(100, 100));
    EXPECT_EQ(p.label2(), 3);
    EXPECT_EQ(p.label3(), 1);
    EXPECT_EQ(p.label38(), 1);
    EXPECT_EQ(p.option(), 1);
    EXPECT_TRUE(p.ajout35()); // both settings at 100: "Ajout 35s" wins
    EXPECT_FALSE(p.arrondi());
    EXPECT_TRUE(p.label30Visible());
    EXPECT_EQ(p.label30(), q("25heures"));
    EXPECT_TRUE(p.optionEnabled(1));
    EXPECT_FALSE(p.optionEnabled(0)); // "Malicio Nuit" and "Demi Tarif" not for a fixed-hours plan
    EXPECT_FALSE(p.optionEnabled(EntryPanel::kDemiTarif));
    EXPECT_FALSE(p.primalisteEnabled());
    EXPECT_TRUE(p.optionYellow(1));

    p.choosePlan(4, plan(2), settings(100, 0));
    EXPECT_EQ(p.label3(), 2);
    EXPECT_TRUE(p.arrondi());
    EXPECT_FALSE(p.ajout35());
    EXPECT_FALSE(p.label30Visible());
    EXPECT_FALSE(p.optionEnabled(1));
    EXPECT_TRUE(p.optionEnabled(0));
    EXPECT_TRUE(p.primalisteEnabled());
    EXPECT_FALSE(p.optionYellow(1));
    EXPECT_TRUE(p.optionYellow(2));
    EXPECT_FALSE(p.command2Visible()); // nothing loaded: no "Enreg. Modif."
}

// Primaliste turns class 2 into 7. Choosing option 4 forces class 4 and also unchecks and disables
// Primaliste. Unchecking Primaliste restores class 2. Arrondi and Ajout 35s exclude each other:
// setting one clears the other.
TEST(EntryPanel, PrimalisteAndTheExclusiveBoxes) {
    MainState state;
    EntryPanel p(state);
    p.choosePlan(1, plan(2), settings(0, 0));
    p.setPrimaliste(true);
    EXPECT_EQ(p.label3(), 7);
    p.chooseOption(4); // "Gratuit": the box goes
    EXPECT_EQ(p.label3(), 4);
    EXPECT_FALSE(p.primalisteChecked());
    EXPECT_FALSE(p.primalisteEnabled());
    p.chooseOption(2);
    p.setPrimaliste(true);
    p.setPrimaliste(false);
    EXPECT_EQ(p.label3(), 2);
    p.setArrondi(true);
    p.setAjout35(true);
    EXPECT_FALSE(p.arrondi());
    p.setArrondi(true);
    EXPECT_FALSE(p.ajout35());
}

TEST(EntryPanel, RecordClassesShowAsOptions) {
    MainState state;
    // enmodif is set before the panel is built, so the panel treats a record as loaded; the
    // previous test, with nothing loaded, hides command2.
    state.enmodif = 1;
    EntryPanel p(state);
    p.choosePlan(1, plan(2), settings(0, 0));
    const struct {
        int tarif, option;
        bool primaliste;
    } cases[] = {{7, 2, true},  {2, 2, false}, {8, 3, true},  {3, 3, false},
                 {0, 0, false}, {4, 4, false}, {6, -1, false}};
    for (const auto& c : cases) {
        p.selectRecordClass(c.tarif);
        EXPECT_EQ(p.label3(), c.tarif);
        EXPECT_EQ(p.option(), c.option) << c.tarif;
        EXPECT_EQ(p.primalisteChecked(), c.primaliste) << c.tarif;
    }
    // Every change while a record is loaded offers "Enreg. Modif.".
    EXPECT_TRUE(p.command2Visible());
}
