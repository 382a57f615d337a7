#pragma once

#include <QString>

// The French texts that the program shows in its message boxes, window titles
// and notices, written out here once, letter for letter, accents and
// punctuation included. A test compares what was shown with these, never with
// the function that makes the text: a wrong word in the program fails the test.
// Where a text holds a file, a number or a reason, the parts around it are
// written out and the test gives the part that varies.
namespace horodial::test::golden {

// The start refused: another copy runs; the data folder, the single-copy lock or
// the data files cannot be used (the folder or file, then why).
inline const QString secondCopy = QStringLiteral("Horodial est déjà en cours d'utilisation.");

inline QString dataFolderUnusable(const QString& folder, const QString& reason) {
    return QStringLiteral("Le dossier des données de Horodial n'est pas utilisable :\n") + folder +
           QLatin1Char('\n') + reason;
}

inline QString lockNotTaken(const QString& lockFile, const QString& reason) {
    return QStringLiteral("Le verrou de Horodial ne peut pas être posé :\n") + lockFile +
           QLatin1Char('\n') + reason;
}

inline QString dataUnreadable(const QString& file, const QString& reason) {
    return QStringLiteral("Les données de Horodial ne peuvent pas être lues :\n") + file +
           QLatin1Char('\n') + reason;
}

// The title of the question asked at the start when no connection is associated
// with a plan.
inline const QString associationQuestionTitle = QStringLiteral("Horodial manque association");

// A connection that the program found unrecorded at its start (hours and
// minutes as two digits each); the box's two lines are parted by a carriage return.
inline QString unrecordedConnection(const QString& hours, const QString& minutes) {
    return QStringLiteral("Horodial a détecté une connexion de ") + hours + QStringLiteral("h ") +
           minutes + QStringLiteral("' non enregistrée.\rSouhaitez vous la saisir maintenant ?");
}

// The notice of a connection recorded against a plan without a click.
inline QString recordedWith(const QString& plan) {
    return QStringLiteral("Avec : ") + plan;
}

// Window titles: the main window while no connection runs, the plan window,
// the box of a wrong entry in the plan window, the question before closing.
inline const QString mainWindowIdleTitle = QStringLiteral("Horodial - www.horodial.example -");
inline const QString planWindowTitle = QStringLiteral("Horodial - www.horodial.example");
inline const QString inputErrorTitle = QStringLiteral("Erreur saisie");
inline const QString closingQuestionTitle = QStringLiteral("Confirmation fermeture");

// The association questions and messages; their lines are parted by carriage returns.
inline const QString noPhonebookEntry =
    QStringLiteral("Vous n'avez pas de connexion réseau enregistrée.\rIl n'y a donc pas "
                   "d'association possible.");
inline const QString connectionNotAssociated =
    QStringLiteral("Attention, la connexion en cours n'est pas associée, \rpour une "
                   "reconnaissance automatique.\r\rSouhaitez vous l'associer maintenant ?");
inline const QString nothingAssociated =
    QStringLiteral("Attention, la connexion en cours n'est pas associée. \rElle ne sera pas "
                   "donc pas reconnue automatiquement.\r\rSouhaitez vous l'associer maintenant ?");

// The clean-up of associations that no longer name an entry or an active plan.
inline QString associationsRemoved(int count) {
    if (count == 1) {
        return QStringLiteral("Il y avait 1 association non valide, car vous avez supprimée ou "
                              "modifée une connexion réseau ou rendu un forfait de Horodial "
                              "inactif.\rHorodial a supprimé l'association non valide.");
    }
    return QStringLiteral("Il y avait ") + QString::number(count) +
           QStringLiteral(" associations non valide, car vous avez supprimée ou modifée une "
                          "connexion réseau ou rendu un forfait de Horodial inactif.\rHorodial "
                          "a supprimé les associations non valide.");
}

} // namespace horodial::test::golden
