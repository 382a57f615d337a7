#pragma once

#include <QString>

namespace horodial {

class Dialogs;
class DialupService;
struct MainState;

// The questions the closing paths ask before the program ends. Each answers
// true when the closing may go on.
class ClosingQuestions {
  public:
    // Which warning a running connection gets: the close box and "Quitter" say it
    // cannot be taken into account automatically, the tray menu says it cannot be
    // taken into account at all.
    enum class Running { Automatic, Plain };

    ClosingQuestions(Dialogs& dialogs, DialupService& dialup, const MainState& state);

    // A finished connection not yet recorded.
    bool confirmUnrecorded();
    // A connection up now.
    bool confirmRunning(Running kind);
    // The last confirmation.
    bool confirmClosing();

    // The closing paths, each asking its questions in its order.
    // The window's close box: end, or stay (in the notification area when the
    // last confirmation was refused). Without the confirmation when the desktop
    // session is ending.
    enum class CloseBox { End, Stay, BackToTray };
    CloseBox closeBox(bool sessionEnding);
    // "Fichier" > "Quitter": end, stay, or stay with the window shown (a
    // finished connection still to be recorded).
    enum class QuitMenu { End, Stay, ShowWindow };
    QuitMenu quitMenu();
    // The tray menu's "Quitter Horodial": end, stay, stay with the window
    // maximised (a connection to record) or minimised (the confirmation refused).
    enum class TrayQuit { End, Stay, Maximise, Minimise };
    TrayQuit trayQuit();

    static QString unrecordedQuestion();
    static QString runningQuestion(Running kind);
    static QString closingQuestion();

  private:
    Dialogs& m_dialogs;
    DialupService& m_dialup;
    const MainState& m_state;
};

} // namespace horodial
