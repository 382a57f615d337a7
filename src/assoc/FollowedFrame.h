#pragma once

#include "platform/DialupService.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace horodial {

class Dialogs;

// "Connexions suivies…": every saved connection profile with its kind, whether
// the system marks it metered, and a check box. The dial-up kinds and the
// metered profiles are followed anyway: checked, and cannot be unchecked. The
// others are followed when the user checks them; the choice is kept in the
// program's settings file and given to the dial-up service at once.
class FollowedFrame : public QFrame {
    Q_OBJECT

  public:
    FollowedFrame(Dialogs& dialogs, DialupService& dialup, QString configFolder,
                  QWidget* parent = nullptr);

    // Gives the dial-up service the choice kept in the settings file (at start).
    void applyStoredChoice();
    // Lists the profiles and shows the panel (its contents are made the first time).
    void open();

    // A kind of connection as the list shows it ("Ethernet", "Wi-Fi", ...).
    static QString kindText(const QString& kind);

    // Made at the first open().
    QLabel* Label1 = nullptr;
    QTreeWidget* profiles = nullptr;
    QLabel* Label2 = nullptr; // no profile, or the listing failed
    QPushButton* fermer = nullptr;

  signals:
    // Enable or disable the menus "Fichier" and "Options" while the panel is open.
    void menusEnabledRequested(bool enabled);

  private:
    void makeContents();
    void itemChanged(QTreeWidgetItem* item);
    void close();

    Dialogs& m_dialogs;
    DialupService& m_dialup;
    QString m_configFolder;
    QStringList m_chosen;
    bool m_filling = false;
};

} // namespace horodial
