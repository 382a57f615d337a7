/*
 * Asks the questions that stand before the program ends and turns the answers into what each
 * closing path does next. Each confirm method shows a yes/no box only when its case holds: an
 * unrecorded connection marked in the shared state, a connection reported up by the dial-up
 * service, or always for the last confirmation. Each path stops at the first refused question, and
 * which one was refused picks the outcome.
 */
#include "app/ClosingQuestions.h"

#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "shared/MainState.h"

namespace horodial {

namespace {
// The title of both the unrecorded and the running questions.
const QString kUnrecordedTitle = QStringLiteral("Connexion non enregistrée");
} // namespace

ClosingQuestions::ClosingQuestions(Dialogs& dialogs, DialupService& dialup, const MainState& state)
    : m_dialogs(dialogs), m_dialup(dialup), m_state(state) {}

QString ClosingQuestions::unrecordedQuestion() {
    return QStringLiteral(
        "Vous n'avez pas enregistré votre dernière connexion. Quitter quand même?");
}

QString ClosingQuestions::runningQuestion(Running kind) {
    return kind == Running::Automatic
               ? QStringLiteral("Attention connexion en cours. Si vous quittez maintenant, elle "
                                "ne pourra être prise en compte automatiquement. Quitter quand "
                                "même?")
               : QStringLiteral("Attention connexion en cours. Si vous quittez maintenant, elle "
                                "ne pourra être prise en compte. Quitter quand même?");
}

QString ClosingQuestions::closingQuestion() {
    return QStringLiteral("Confirmer la fermeture de Horodial ? \r(vos connexions ne seront plus "
                          "prises en compte pour cette session).");
}

bool ClosingQuestions::confirmUnrecorded() {
    // Only a flag of exactly 1 asks; any other value passes without a box.
    return m_state.nonenreg != 1 || m_dialogs.askYesNo(unrecordedQuestion(), kUnrecordedTitle);
}

bool ClosingQuestions::confirmRunning(Running kind) {
    // With no connection up, no box is shown and the answer is yes.
    return !m_dialup.isConnected() || m_dialogs.askYesNo(runningQuestion(kind), kUnrecordedTitle);
}

bool ClosingQuestions::confirmClosing() {
    return m_dialogs.askYesNo(closingQuestion(), QStringLiteral("Confirmation fermeture"));
}

ClosingQuestions::CloseBox ClosingQuestions::closeBox(bool sessionEnding) {
    if (!confirmUnrecorded() || !confirmRunning(Running::Automatic)) {
        return CloseBox::Stay;
    }
    // A session that is ending skips the box: with both earlier checks passed, the result is End
    // at once.
    if (!sessionEnding && !confirmClosing()) {
        return CloseBox::BackToTray;
    }
    return CloseBox::End;
}

ClosingQuestions::QuitMenu ClosingQuestions::quitMenu() {
    if (!confirmUnrecorded()) {
        return QuitMenu::ShowWindow;
    }
    // This path never asks the last confirmation.
    if (!confirmRunning(Running::Automatic)) {
        return QuitMenu::Stay;
    }
    return QuitMenu::End;
}

ClosingQuestions::TrayQuit ClosingQuestions::trayQuit() {
    if (!confirmUnrecorded()) {
        return TrayQuit::Maximise;
    }
    // The tray wording says the connection cannot be taken into account at all.
    if (!confirmRunning(Running::Plain)) {
        return TrayQuit::Stay;
    }
    if (!confirmClosing()) {
        return TrayQuit::Minimise;
    }
    return TrayQuit::End;
}

} // namespace horodial
