#pragma once

#include "desktop/AutoLaunch.h"
#include "platform/Twips.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace horodial {

class Dialogs;
class ScreenInfo;

// The window "Lancement Automatique": asks whether the program should start at
// log-on and, on "Oui", sets it up. The rules live in AutoLaunch. A normal
// window, not modal; it is deleted when it closes.
class Form3 : public QWidget {
    Q_OBJECT

  public:
    // command: what is to be started at log-on (autostartCommand).
    Form3(Autostart& autostart, Dialogs& dialogs, QStringList command, const ScreenInfo& screen,
          QWidget* parent = nullptr);

    // The load step: the marker read, the question put in place, the window shown.
    void load();

    // "Lancement Auto": the window for this program over `dataFolder`, made and
    // loaded into `window`, or the one already open brought in front.
    static void open(QPointer<Form3>& window, Autostart& autostart, Dialogs& dialogs,
                     const QString& dataFolder, const ScreenInfo& screen);

    void Command1_Click(); // "Oui"
    void Command2_Click(); // "Fermer"

    QGroupBox* Frame1;
    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;

  private:
    AutoLaunch m_rules;
    Dialogs& m_dialogs;
    Twips m_twips;
};

} // namespace horodial
