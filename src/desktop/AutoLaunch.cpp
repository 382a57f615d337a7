/*
 * Keeps the rules of the log-on start window apart from its widgets: the command to register, the
 * question chosen by whether the marker is set, and the order of registration, confirmation and
 * marker when "Oui" is pressed.
 */
#include "desktop/AutoLaunch.h"

#include "shared/FailureText.h"

namespace horodial {

QStringList autostartCommand(const QString& program, const QString& dataFolder,
                             const QString& defaultDataFolder) {
    QStringList command{program};
    // The comparison is on exact strings: when both folders are equal, the command is the program
    // path alone.
    if (dataFolder != defaultDataFolder) {
        command << QStringLiteral("--data-dir") << dataFolder;
    }
    return command;
}

AutoLaunch::AutoLaunch(Autostart& autostart, QStringList command)
    : m_autostart(autostart), m_command(std::move(command)) {}

QString AutoLaunch::firstQuestion() {
    return QStringLiteral(
        "Voulez vous activer le lacement automatique de Horodial au démarrage  "
        "de la session?\r(Si vous aviez créé un raccourci dans le menu Démarrage, "
        "pensez à le désactiver).");
}

QString AutoLaunch::againQuestion() {
    return QStringLiteral(
        "Vous avez déjà activé cette fonction. Souhaitez vous tout de même recommencer ?");
}

QString AutoLaunch::confirmation() {
    return QStringLiteral("Programme Horodial ajouté au démarrage de la session");
}

// The number and text come from errorHashNumberColonText, and the advice follows after a '\r' line
// break.
QString AutoLaunch::failureText(const SystemError& error) {
    return errorHashNumberColonText(error.number, error.text) + QLatin1Char('\r') +
           QStringLiteral("SVP Fermez et Réessayez.");
}

QString AutoLaunch::question() const {
    return m_autostart.markerSet() ? againQuestion() : firstQuestion();
}

void AutoLaunch::yes(const std::function<void(const QString&)>& show) {
    // A registration that failed is not confirmed, and the marker would say
    // otherwise at the next opening.
    if (const auto failure = m_autostart.enable(m_command)) {
        show(failureText(*failure));
        return;
    }
    show(confirmation());
    // The confirmation has already been shown when the marker is written, so a failure here
    // appears as a second box after it.
    if (const auto failure = m_autostart.writeMarker()) {
        show(failureText(*failure));
    }
}

} // namespace horodial
