/*
 * Rules for pairing phonebook entries with plans, plus the texts shown with them. Names are always
 * compared in their stored form. Validity combines the phonebook listing with the plan's
 * fixed-hours and active flags, and cleanupRemovals turns a validity test into the record numbers
 * to delete. checkConnection gives the current plan and bar for the running connection, and the
 * remaining functions build list lines and messages. None of these functions reads files or shows
 * dialogs: callers pass in the records, plans and listings they have read.
 */
#include "assoc/AssocRules.h"

#include "store/Cp1252.h"

#include <array>

namespace horodial {

namespace {

// Short names of the tariff classes as the lists show them; classes without one
// (3, 5 and any unknown class) show nothing.
QString shortTariffName(int tarif) {
    // Indexed by tariff class 0 to 5. Each non-empty name starts with a space, so associationLine
    // can append it straight after the plan name.
    static const std::array<const char*, 6> names = {" Malicio", " Forfait", " Normal",
                                                     "",         " Gratuit", ""};
    if (tarif < 0 || tarif >= static_cast<int>(names.size())) {
        return QString();
    }
    return QString::fromLatin1(names[static_cast<std::size_t>(tarif)]);
}

// The message texts separate their lines with a bare carriage return, without a line feed.
const QChar kCr = QLatin1Char('\r');

} // namespace

QString storedEntryName(const QString& name) {
    // Passing the name through the fixed-width encoding applies the same cut and substitution the
    // file does. A name longer than 25 characters therefore compares equal to its stored first 25
    // characters.
    return cp1252::decode(cp1252::encodeFixed(name.trimmed(), AssocRec::kNameLength)).trimmed();
}

bool namesEntry(const AssocRec& rec, const QString& entryName) {
    // Only the entry side is converted; the record's name is compared as rec.name() returns it.
    return rec.name() == storedEntryName(entryName);
}

// Stops at the first match; empty records or an empty entry list give false.
bool anyEntryAssociated(const std::vector<AssocRec>& records, const QStringList& entries) {
    for (const AssocRec& rec : records) {
        for (const QString& entry : entries) {
            if (namesEntry(rec, entry)) {
                return true;
            }
        }
    }
    return false;
}

bool planKeepsAssociation(const FaiRec& plan) {
    return !plan.fixedHours() || plan.active();
}

bool associationValid(const AssocRec& rec, const std::optional<QStringList>& phonebook,
                      const FaiRec& plan) {
    // The plan rule is checked first, so an inactive fixed-hours plan loses its association even
    // when its entry exists.
    if (!planKeepsAssociation(plan)) {
        return false;
    }
    if (!phonebook) {
        return true;
    }
    // A listing that came back empty makes every association invalid, unlike a missing listing.
    for (const QString& entry : *phonebook) {
        if (namesEntry(rec, entry)) {
            return true;
        }
    }
    return false;
}

// records is a copy, so the simulated removals leave the caller's list untouched.
std::vector<int> cleanupRemovals(std::vector<AssocRec> records,
                                 const std::function<bool(const AssocRec&)>& valid) {
    std::vector<int> removed;
    for (;;) {
        // Every pass rescans from record 1, because the record moved into slot i must be tested
        // too.
        std::size_t i = 0;
        while (i < records.size() && valid(records[i])) {
            ++i;
        }
        if (i == records.size()) {
            return removed;
        }
        // Numbers are 1-based and refer to the list as it stands after the earlier removals. With
        // A,B,C,D where B and D are invalid: B is found at 2 and D moves there, then D is found at
        // 2 and C moves there, so the result is {2, 2}.
        removed.push_back(static_cast<int>(i + 1));
        if (i + 1 != records.size()) {
            records[i] = records.back();
        }
        records.pop_back();
    }
}

QString removalMessage(int removed) {
    // Exactly 1 takes the singular; any other count takes the plural forms.
    const bool one = removed == 1;
    const QString noun =
        one ? QStringLiteral("association non valide") : QStringLiteral("associations non valide");
    const QString article = one ? QStringLiteral("l'") : QStringLiteral("les ");
    return QStringLiteral("Il y avait ") + QString::number(removed) + QLatin1Char(' ') + noun +
           QStringLiteral(", car vous avez supprimée ou modifée une connexion réseau ou rendu un "
                          "forfait de Horodial inactif.") +
           kCr + QStringLiteral("Horodial a supprimé ") + article + noun + QLatin1Char('.');
}

bool planOffered(const FaiRec& plan, const Fai3Rec& settings) {
    // A deleted plan is never offered, even one whose association would be kept.
    return !settings.deleted() && planKeepsAssociation(plan);
}

QString planChoiceLine(const FaiRec& plan) {
    // A plan with hours shows them, so 20 gives "20h". Otherwise the tariff name is shown without
    // its spaces: class 4 gives "Gratuit", and classes 3 and 5 give empty parentheses.
    const QString label = plan.heures != 0 ? QString::number(plan.heures) + QLatin1Char('h')
                                           : shortTariffName(plan.tarif).remove(QLatin1Char(' '));
    return plan.name() + QStringLiteral(" (") + label + QLatin1Char(')');
}

QString associationHeading() {
    return QStringLiteral("Réseau                   Horodial");
}

QString associationLine(const AssocRec& rec, const FaiRec& plan) {
    // The label begins with a space in both cases, so the result reads "(name 20h)". Classes 3 and
    // 5 leave just "(name)".
    const QString label = plan.heures != 0
                              ? QLatin1Char(' ') + QString::number(plan.heures) + QLatin1Char('h')
                              : shortTariffName(plan.tarif);
    // leftJustified pads shorter names to 25 characters and leaves longer ones whole, because
    // truncation is off by default.
    return rec.name().leftJustified(AssocRec::kNameLength, QLatin1Char(' ')) + QLatin1Char('(') +
           plan.name() + label + QLatin1Char(')');
}

ConnectionCheck checkConnection(const QString& connectionName, const std::vector<AssocRec>& records,
                                bool blocked, bool connected, const std::vector<int>& activePlans,
                                int currentPlan, int forcours) {
    ConnectionCheck check;
    // The current plan and bar come back unchanged when no record matches and no connection is up.
    check.plan = currentPlan;
    check.forcours = forcours;
    // The first record in file order that names the connection decides the plan.
    for (const AssocRec& rec : records) {
        if (namesEntry(rec, connectionName)) {
            check.matched = true;
            check.plan = rec.fai;
            break;
        }
    }
    if (check.matched) {
        check.forcours = 0;
        // There is no break, so when a plan sits on several bars the last of them wins. With
        // activePlans {4, 7} and plan 7, forcours becomes 2; a plan on no bar gives 0.
        for (std::size_t k = 0; k < activePlans.size(); ++k) {
            if (activePlans[k] == check.plan) {
                check.forcours = static_cast<int>(k + 1);
            }
        }
        return check;
    }
    if (connected) {
        check.plan = 0;
        check.forcours = 0;
        // No question is asked when there are no associations at all, or when the question is
        // blocked.
        check.ask = !records.empty() && !blocked;
    }
    return check;
}

namespace assoc_text {

QString noEntry() {
    return QStringLiteral("Vous n'avez pas de connexion réseau enregistrée.") + kCr +
           QStringLiteral("Il n'y a donc pas d'association possible.");
}

QString unassociatedNow() {
    return QStringLiteral("Attention, la connexion en cours n'est pas associée, ") + kCr +
           QStringLiteral("pour une reconnaissance automatique.") + kCr + kCr +
           QStringLiteral("Souhaitez vous l'associer maintenant ?");
}

QString nothingAssociated() {
    return QStringLiteral("Attention, la connexion en cours n'est pas associée. ") + kCr +
           QStringLiteral("Elle ne sera pas donc pas reconnue automatiquement.") + kCr + kCr +
           QStringLiteral("Souhaitez vous l'associer maintenant ?");
}

QString startupQuestion() {
    return QStringLiteral("Pour bénéficier de la saisie automatique, vous devez associer vos "
                          "Forfaits Horodial et vos connexions réseau.") +
           kCr + QStringLiteral("Souhaitez vous effectuer cette opération maintenant ?");
}

QString startupTitle() {
    return QStringLiteral("Horodial manque association");
}

QString entriesFailed(int error) {
    // The error code follows the name of the failing call as a decimal number.
    return QStringLiteral("RasEnumEntries failed: ") + QString::number(error);
}

QString connectionsFailed(int error) {
    return QStringLiteral("RasEnumConnections returns ") + QString::number(error);
}

QString noActiveConnection() {
    return QStringLiteral("Pas de connection active");
}

} // namespace assoc_text

} // namespace horodial
