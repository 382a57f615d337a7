#pragma once

#include "history/DateRangePanel.h"
#include "history/ScreenLayout.h"

#include <QGroupBox>

#include <array>

class QKeyEvent;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace horodial {

class Dialogs;
class Twips;

// The date panel "Choix Date": start and end of a range of the history, two
// presets and "Mois Identique". The rules live in DateRangePanel; this frame
// mirrors its state into the controls after every change.
class DateRangeFrame : public QGroupBox {
    Q_OBJECT

  public:
    DateRangeFrame(Dialogs& dialogs, int currentYear, QWidget* parent = nullptr);

    // Proposes the current month as start and two months later as end.
    void open(int currentMonth, int currentYear);
    const DateRangePanel& state() const { return m_panel; }
    // Places the panel and its controls for a screen layout: narrower in the 640 one.
    void applyLayout(const LayoutPlacement& l, const Twips& twips);

    // Handlers, as a click or a key runs them.
    void Combo1_Click(int index);
    void Combo2_Click(int index);
    void Combo6_Click(int index);
    void Combo7_Click(int index);
    void Check1_Click(bool checked);
    void Option2_Click(int index);
    void Text3_Change();
    void Text5_Change();
    void dayKeyUp();
    void Command5_Click(); // "Lancer"
    void Command6_Click(); // "Fermer"

    QLineEdit* Text3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo6 = nullptr;
    QLineEdit* Text5 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo7 = nullptr;
    std::array<QRadioButton*, 3> Option2{};
    QCheckBox* Check1 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;

  signals:
    // "Lancer" accepted the range: the history is to be rebuilt on it.
    void launchRequested();
    // "Fermer": back to the current period.
    void closeRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void sync();
    void showMessages();
    void applyDayCheck(QLineEdit* box, const DayBoxCheck& check);

    Dialogs& m_dialogs;
    QLabel* m_du = nullptr;
    QLabel* m_au = nullptr;
    DateRangePanel m_panel;
    bool m_syncing = false;
    QObject* m_keyDownIn = nullptr; // the day box a key went down in, until it comes up
};

} // namespace horodial
