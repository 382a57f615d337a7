#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace horodial {

class Dialogs;
class DialupService;
struct StoreError;
struct MainState;

// The association panel: the user pairs a dial-up entry with a plan, or removes
// such a pair. It also keeps the associations sound (defassoc) and finds the
// plan of the running connection (verifassoc). What the main window must do
// (show itself, its menus, the tray tip, the entry panel's plan) is asked
// through signals.
class AssociationFrame : public QFrame {
    Q_OBJECT

  public:
    AssociationFrame(Dialogs& dialogs, DialupService& dialup, MainState& state, QString apppath,
                     QWidget* parent = nullptr);

    // Fills the panel: the phonebook entries, the clean-up of the associations,
    // the plans that may be associated, the connection name and the association
    // list. Sets sansentree (and forcours -1) when the phonebook is empty.
    void loadasso();
    // Removes the associations that are no longer valid and tells the user; asks
    // to associate when a connection is up and none of its entries is associated.
    void defassoc();
    // Finds the plan of the running connection in the associations.
    void verifassoc();

    // The start of the main window. Without any association the user is asked
    // once whether to make them now; the panel is filled unless the answer was
    // No. A count that cannot be read is told with its number.
    enum class StartAnswer { NotAsked, Yes, No };
    StartAnswer askAtStart();
    // Once the history is shown: the clean-up, the check of the running
    // connection (unless the answer was No or the phonebook is empty), and the
    // panel in front after Yes. True when the window is to come up for it.
    bool finishStart(StartAnswer answer);
    // The active connection's name for the tray tip: the last one listed, else
    // the one the dial-up service reports, else nothing.
    QString activeConnectionName() const;

    // Menu "Associer": fills the panel and shows it, menus disabled until "Fermer".
    void assoc_Click();

    // Handlers, as a click runs them.
    void affiasso_Click();   // fills the association list
    void Command18_Click();  // refreshes the connection name
    void lstEntries_Click(); // an entry was chosen
    void mesconex_Click();   // a plan was chosen
    void associ_Click();     // "Associer"
    void List6_Click();      // a line of the association list was chosen
    void Command17_Click();  // "Supprimer"
    void Command15_Click();  // "Fermer"

    // The panel is shown in the main window (whether or not the window is).
    bool panelShown() const { return !isHidden(); }
    // The connection name (the entry of the active connection, or the text for none).
    QString Label330() const;

    QLabel* Label28 = nullptr;
    QLabel* Label41 = nullptr;
    QLabel* Label42 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QComboBox* lstEntries = nullptr;
    QComboBox* mesconex = nullptr;
    QPushButton* associ = nullptr;
    QPushButton* Command17 = nullptr;
    QPushButton* Command15 = nullptr;
    QListWidget* List6 = nullptr;

  signals:
    // Show the main window in its usual state.
    void showWindowRequested();
    // Show the main window maximised, bring it in front of the others and give it the focus.
    void bringForwardRequested();
    // Put the panel at the top of the window, the last-connection strip in front.
    void placeAtTopRequested();
    // Enable or disable the menus "Fichier" and "Options".
    void menusEnabledRequested(bool enabled);
    // The blocking menu item: its caption, and whether it is shown.
    void blockingMenuChanged(const QString& caption, bool visible);
    // The connection name changed (the tray tip follows it).
    void connectionNameChanged(const QString& name);
    // A check set the current plan (the entry panel shows it).
    void currentPlanChanged(int plan);

  private:
    void enumconex();
    void showPanelInFront();
    void showPlaceholders();
    void setConnectionName(const QString& name);
    void fail(const StoreError& error);

    Dialogs& m_dialogs;
    DialupService& m_dialup;
    MainState& m_state;
    QString m_apppath;

    // The phonebook as the last listing saw it; none when the listing failed or
    // the service was not running (the associations then keep their entries).
    std::optional<QStringList> m_phonebook;
    // The connections that exist, followed or not, as the same listing saw them:
    // an association lasts as long as its connection exists.
    std::optional<QStringList> m_existing;
    bool m_enassoc = false;      // the panel is being filled for the menu "Associer"
    bool m_noEntryShown = false; // the last fill showed the empty-phonebook message
    int m_entryAssociated = 0;   // -1 when the chosen entry already has an association
    int m_planAssociated = 0;    // -1 when the chosen plan already has an association
    int m_selectedPlan = 0;      // plan of the line chosen in the association list
};

} // namespace horodial
