/*
 * Checks the rules that tie phonebook entries to Horodial plans. The rules cover how an entry name
 * is reduced to what an assoc.do record can hold, how names compare in that stored form, and when
 * a record stays valid. They also cover the order in which invalid records are removed, the French
 * messages and list lines built from records and plans, and what a connection check returns. Each
 * test fills a Case table and runs the rule on every row, labelling any failure with the row's
 * name or text. The helpers stored and plan build records as the files would hold them.
 */
#include "assoc/AssocRules.h"
#include "store/Cp1252.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace {

// A record as assoc.don gives it back: the name as the store writes it.
AssocRec stored(const QString& name, int plan) {
    AssocRec r;
    // The name goes through a fixed-length Windows-1252 encode and back, so the record holds only
    // what the store keeps: characters outside that code page come back as '?', and long names are
    // cut to the field length.
    r.nomconex = cp1252::decode(cp1252::encodeFixed(name.trimmed(), AssocRec::kNameLength));
    r.fai = static_cast<qint16>(plan);
    return r;
}

FaiRec plan(const char* name, int tarif, int heures, bool active) {
    FaiRec p;
    // Pads the name with spaces to the field length, as the fixed-width plan file holds it.
    p.nom = QString::fromUtf8(name).leftJustified(FaiRec::kNameLength);
    p.tarif = static_cast<quint8>(tarif);
    p.heures = static_cast<quint8>(heures);
    // Active is stored as -1 and inactive as 0, not as 1 and 0.
    p.actif = active ? -1 : 0;
    return p;
}

// 40 characters, most of them outside Windows-1252 (a mobile profile's usual name).
const QString kLongUnicode = QStringLiteral("Connexion mobile 4G — Ŝtacio Ĉefa № 7 ✓ ");

} // namespace

TEST(AssocRules, StoredEntryNameIsWhatTheFileCanHold) {
    struct Case {
        QString name;
        QString expected;
    };
    // The long Unicode name keeps its first 25 characters. The em dash exists in Windows-1252 and
    // survives, but Ŝ does not and becomes '?'. The 29-character name cut at 25 ends in a space,
    // which the trim drops, leaving 24.
    const Case cases[] = {
        {QStringLiteral("  Orange  "), QStringLiteral("Orange")},
        {QStringLiteral("Free Télécom"), QStringLiteral("Free Télécom")},
        // Cut to 25 characters; the space the cut leaves at the end goes.
        {QStringLiteral("Abonnement Internet très long"),
         QStringLiteral("Abonnement Internet très")},
        {QStringLiteral("中国电信"), QStringLiteral("????")},
        {kLongUnicode, QStringLiteral("Connexion mobile 4G — ?ta")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedEntryName(c.name), c.expected) << qPrintable(c.name);
    }
    // Guards the length the cases rely on: a 30-character prefix shares the first 25 characters,
    // while a 20-character prefix is shorter than the stored name.
    EXPECT_EQ(kLongUnicode.size(), 40);
}

TEST(AssocRules, NamesAreComparedInTheirStoredForm) {
    struct Case {
        QString storedAs;
        QString entry;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral("Orange"), QStringLiteral("Orange   "), true},
        {QStringLiteral("Orange"), QStringLiteral("orange"), false},
        {kLongUnicode, kLongUnicode, true},
        {kLongUnicode, kLongUnicode.left(30), true}, // the same 25 first characters
        {kLongUnicode, kLongUnicode.left(20), false},
        {QStringLiteral("中国电信"), QStringLiteral("中国电信"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesEntry(stored(c.storedAs, 1), c.entry), c.same)
            << qPrintable(c.storedAs) << " / " << qPrintable(c.entry);
    }
}

TEST(AssocRules, Validity) {
    const QStringList phonebook{QStringLiteral("Orange"), kLongUnicode};
    const FaiRec activeFixed = plan("A", 1, 20, true);
    const FaiRec inactiveFixed = plan("B", 1, 20, false);
    const FaiRec free = plan("C", 4, 0, false);
    const FaiRec none; // a plan number past the plans reads as zeros
    struct Case {
        const char* label;
        QString entry;
        FaiRec plan;
        std::optional<QStringList> phonebook;
        bool valid;
    };
    // Rules seen in these rows: the entry must be in the phonebook when a list is given, so an
    // empty list fails and std::nullopt skips the test. Only an inactive plan with tarif 1 (fixed
    // hours) invalidates the record. An inactive tarif-4 plan or an all-zero plan record leaves it
    // valid.
    const Case cases[] = {
        {"entry listed, active fixed-hours plan", QStringLiteral("Orange"), activeFixed, phonebook,
         true},
        {"entry gone", QStringLiteral("Wanadoo"), activeFixed, phonebook, false},
        {"fixed-hours plan made inactive", QStringLiteral("Orange"), inactiveFixed, phonebook,
         false},
        {"inactive plan of another class", QStringLiteral("Orange"), free, phonebook, true},
        {"no such plan", QStringLiteral("Orange"), none, phonebook, true},
        {"long Unicode entry", kLongUnicode, activeFixed, phonebook, true},
        {"empty phonebook", QStringLiteral("Orange"), activeFixed, QStringList{}, false},
        {"phonebook not listed: entry rule not applied", QStringLiteral("Wanadoo"), activeFixed,
         std::nullopt, true},
        {"phonebook not listed: plan rule still applied", QStringLiteral("Orange"), inactiveFixed,
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(associationValid(stored(c.entry, 1), c.phonebook, c.plan), c.valid) << c.label;
    }
}

TEST(AssocRules, CleanupRemovesTheWayTheFileMovesRecords) {
    // Records A, B, C, D; the removal of record i moves the last one into i.
    struct Case {
        const char* invalid;
        std::vector<int> removals;
    };
    // Positions are 1-based and each removal moves the last record into the freed slot. Worked
    // "BC": B goes at 2 and D moves there, giving A D C. D is valid, so C is removed at 3. Worked
    // "CD": C goes at 3 and D moves into 3, so 3 is removed twice.
    const Case cases[] = {
        {"", {}},       {"A", {1}},     {"D", {4}},     {"B", {2}},
        {"AD", {1, 1}}, {"BC", {2, 3}}, {"AB", {1, 2}}, {"ABCD", {1, 1, 1, 1}},
        {"CD", {3, 3}}, {"AC", {1, 3}},
    };
    std::vector<AssocRec> records;
    for (const char* name : {"A", "B", "C", "D"}) {
        records.push_back(stored(QString::fromLatin1(name), 1));
    }
    for (const Case& c : cases) {
        const QString invalid = QString::fromLatin1(c.invalid);
        const auto removals = cleanupRemovals(
            records, [&](const AssocRec& r) { return !invalid.contains(r.name()); });
        EXPECT_EQ(removals, c.removals) << c.invalid;
    }
}

TEST(AssocRules, RemovalMessages) {
    // The text is compared exactly, including the '\r' that separates its two sentences and the
    // singular or plural forms that depend on the count.
    EXPECT_EQ(removalMessage(1),
              QStringLiteral("Il y avait 1 association non valide, car vous avez supprimée ou "
                             "modifée une connexion réseau ou rendu un forfait de Horodial "
                             "inactif.\rHorodial a supprimé l'association non valide."));
    EXPECT_EQ(removalMessage(3),
              QStringLiteral("Il y avait 3 associations non valide, car vous avez supprimée ou "
                             "modifée une connexion réseau ou rendu un forfait de Horodial "
                             "inactif.\rHorodial a supprimé les associations non valide."));
}

TEST(AssocRules, PlanListLines) {
    Fai3Rec live;
    live.etat = Fai3Rec::kLive;
    Fai3Rec deleted;
    deleted.etat = Fai3Rec::kDeleted;
    struct Case {
        FaiRec plan;
        Fai3Rec settings;
        const char* line; // nullptr: not offered
    };
    // A plan is offered only if its settings record is live and, for tarif 1, only if it is
    // active. The line is the unpadded name followed by a label in parentheses: hours for tarif 1,
    // "Gratuit" for 4, "Malicio" for 0 and "Normal" for 2. Tarif 3 and unknown values such as 200
    // get an empty label.
    const Case cases[] = {
        {plan("A", 1, 20, true), live, "A (20h)"},
        {plan("B", 1, 20, false), live, nullptr},
        {plan("C", 4, 0, false), live, "C (Gratuit)"},
        {plan("Nuit", 0, 0, false), live, "Nuit (Malicio)"},
        {plan("Normal", 2, 0, true), live, "Normal (Normal)"},
        {plan("Demi", 3, 0, false), live, "Demi ()"},
        {plan("Vieux", 4, 0, false), deleted, nullptr},
        {plan("Bizarre", 200, 0, false), live, "Bizarre ()"},
    };
    for (const Case& c : cases) {
        const bool offered = planOffered(c.plan, c.settings);
        EXPECT_EQ(offered, c.line != nullptr) << qPrintable(c.plan.name());
        if (offered) {
            EXPECT_EQ(planChoiceLine(c.plan), QString::fromUtf8(c.line));
        }
    }
}

TEST(AssocRules, AssociationListLinesArePaddedTo25) {
    struct Case {
        AssocRec rec;
        FaiRec plan;
        const char* line;
    };
    // The stored name is padded to 25 columns before the parenthesis, so a name of exactly 25
    // characters touches it. The plan part joins the name and the same label as in the plan list.
    const Case cases[] = {
        {stored(QStringLiteral("Orange"), 1), plan("A", 1, 20, true),
         "Orange                   (A 20h)"},
        {stored(QStringLiteral("Free"), 3), plan("C", 4, 0, false),
         "Free                     (C Gratuit)"},
        {stored(kLongUnicode, 2), plan("Mobile", 1, 5, true),
         "Connexion mobile 4G — ?ta(Mobile 5h)"},
        {stored(QStringLiteral("Vingt-cinq caractères oui"), 2), plan("X", 2, 0, true),
         "Vingt-cinq caractères oui(X Normal)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(associationLine(c.rec, c.plan), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(associationHeading(), QStringLiteral("Réseau                   Horodial"));
}

TEST(AssocRules, ConnectionCheck) {
    const std::vector<AssocRec> monFai{stored(QStringLiteral("MonFAI"), 2)};
    const std::vector<int> twoBars{1, 2};
    // In the expected results, the plan's bar is its 1-based position in the bars list, or 0 when
    // absent. A name that matches no record gives plan 0 and bar 0, and asks the user only when
    // records exist and asking is not blocked. Without a connection and without a match, the
    // current plan and bar come back unchanged.
    struct Case {
        const char* label;
        QString connection;
        std::vector<AssocRec> records;
        bool blocked;
        bool connected;
        std::vector<int> bars;
        ConnectionCheck expected;
    };
    // Each check starts from current plan 5 on bar 3, as an earlier connection left them.
    const Case cases[] = {
        {"match on bar 2",
         QStringLiteral("MonFAI"),
         monFai,
         false,
         true,
         twoBars,
         {true, 2, 2, false}},
        {"match, plan without a bar",
         QStringLiteral("MonFAI"),
         monFai,
         false,
         true,
         {1},
         {true, 2, 0, false}},
        {"match while idle",
         QStringLiteral("MonFAI"),
         monFai,
         false,
         false,
         twoBars,
         {true, 2, 2, false}},
        {"another entry: asked",
         QStringLiteral("Autre"),
         monFai,
         false,
         true,
         twoBars,
         {false, 0, 0, true}},
        {"another entry, blocked",
         QStringLiteral("Autre"),
         monFai,
         true,
         true,
         twoBars,
         {false, 0, 0, false}},
        {"no connection up",
         QStringLiteral("Pas de connection active"),
         monFai,
         false,
         false,
         twoBars,
         {false, 5, 3, false}},
        {"nothing associated",
         QStringLiteral("Autre"),
         {},
         false,
         true,
         twoBars,
         {false, 0, 0, false}},
        {"long Unicode name",
         kLongUnicode,
         {stored(kLongUnicode, 1)},
         false,
         true,
         twoBars,
         {true, 1, 1, false}},
    };
    for (const Case& c : cases) {
        // The last two arguments are the current plan (5) and bar (3) that the expected results
        // fall back to.
        const ConnectionCheck got =
            checkConnection(c.connection, c.records, c.blocked, c.connected, c.bars, 5, 3);
        EXPECT_EQ(got.matched, c.expected.matched) << c.label;
        EXPECT_EQ(got.plan, c.expected.plan) << c.label;
        EXPECT_EQ(got.forcours, c.expected.forcours) << c.label;
        EXPECT_EQ(got.ask, c.expected.ask) << c.label;
    }
}
