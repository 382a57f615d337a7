#pragma once

#include "desktop/AutoLaunch.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

namespace horodial {

class Dialogs;

// The window "Lancement Automatique": asks whether the program should start at
// log-on and, on "Oui", sets it up. The rules live in AutoLaunch. A normal
// window, not modal; it is deleted when it closes.
class Form3 : public QWidget {
    Q_OBJECT

  public:
    // command: what is to be started at log-on (autostartCommand).
    Form3(Autostart& autostart, Dialogs& dialogs, QStringList command, int twipsPerPixel,
          QWidget* parent = nullptr);

    // The load step: the marker read, the question put in place, the window shown.
    void load();

    void Command1_Click(); // "Oui"
    void Command2_Click(); // "Fermer"

    QGroupBox* Frame1;
    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;

  private:
    int px(int twips) const;

    AutoLaunch m_rules;
    Dialogs& m_dialogs;
    int m_twipsPerPixel;
};

} // namespace horodial
