#pragma once

#include "platform/Twips.h"
#include "store/PlanAllowances.h"
#include "store/PlanFiles.h"

#include <QHash>
#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace horodial {

class Dialogs;
struct Services;
struct StoreError;

// The plan window: creates, changes, deletes the plans and chooses the default plan.
// The main window is closed while it is open and loaded again when it closes:
// the window asks for that through closeRequested().
class Form2 : public QWidget {
    Q_OBJECT

  public:
    // resol: the screen class the main window found; fromStartup: no plan exists
    // yet, and "Fermer" stays disabled until one is saved.
    Form2(Services& services, const QString& apppath, int resol, bool fromStartup,
          QWidget* parent = nullptr);

    // The load step: fills the list and the default-plan display.
    void load();
    // Fills the list and the default-plan display from the plan files.
    void charfai();
    // Closes the window for good (the program switches to the main window or ends).
    void unload();

    // The window's handlers; the controls call them, and so may the program.
    void Form_Activate();
    void List1_MouseUp();
    void Option1_Click(int index);
    void Command1_Click(); // "Enregistrer"
    void Command2_Click(); // "Enreg. Modif."
    void Command3_Click(); // "Nouveau"
    void Command4_Click(); // "Fermer"
    void Command5_Click(); // "Supprimer"
    void Check2_MouseUp(); // "Par Défaut"

    // State kept while the window is open.
    int tarif() const { return m_tarif; }
    int selectedPlan() const { return m_selected; }
    int activeCount() const { return m_activeCount; }
    bool editing() const { return m_editing; }

    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label12;
    QListWidget* List1;
    QLabel* Label7;
    QLineEdit* Text1;
    QCheckBox* Check2;
    QGroupBox* Option;
    std::array<QRadioButton*, 5> Option1{};
    QGroupBox* Frame1;
    QCheckBox* Check1;
    QCheckBox* Check3;
    QCheckBox* Check4;
    QLabel* Label2;
    QLineEdit* Text2;
    QLabel* Label3;
    QLabel* Label11;
    QLineEdit* Text3;
    QLabel* Label13;
    QLabel* Label4;   // "Volume de"
    QLineEdit* Text4; // the data allowance, in gigabytes; empty: none
    QLabel* Label5;   // "Go par période"
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command5;
    QPushButton* Command3;
    QPushButton* Command4;
    QGroupBox* Frame2;
    QLabel* Image1;

    static QString caption();

  signals:
    // "Fermer" accepted: the main window is to be loaded again.
    void closeRequested();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    // Keeps the whole window on the screen: moved in, or smaller with its page
    // scrolling where the screen is smaller than the window.
    void fitOnScreen();
    void applyActif(const struct ActifState& state);
    void setBoxText(QLineEdit* box, const QString& text);
    void boxEdited(QLineEdit* box);
    void checkBoxClicked(QCheckBox* box);
    void setNewPlanMode();
    PlanFiles::PlanInput shownPlan() const;
    bool missingInput(const QString& nameMessage, const QString& hoursMessage);
    // The allowance box's value for a fixed-hours plan; none otherwise.
    std::optional<qint64> shownAllowance() const;
    // Writes plan n's allowance as shown, after its plan files; false when it failed (reported).
    bool saveAllowance(int n, const QString& name);
    void refuseAllowance();
    // Reports a failed file operation; always returns false.
    bool reportFailure(const StoreError& error);
    QList<int> listedPlans() const;

    Dialogs& m_dialogs;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_page = nullptr; // the controls, at the window's designed size
    Twips m_twips;
    PlanFiles m_files;
    PlanAllowances m_allowances;
    int m_resol = 1024;
    int m_tarif = 1;
    int m_selected = 0;
    int m_activeCount = 0;
    bool m_editing = false;
    bool m_closing = false;
    // The last accepted text of each checked box, put back when a change is refused.
    QHash<QLineEdit*, QString> m_accepted;
};

} // namespace horodial
