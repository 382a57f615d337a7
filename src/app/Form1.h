#pragma once

#include "app/AppContext.h"
#include "history/PlanLines.h"
#include "history/ScreenLayout.h"

#include <QLabel>
#include <QMainWindow>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;

namespace horodial {

class DateRangeFrame;
class HistoryListModel;
class TipsFrame;

// The main window: the plan lines with their bars, the history list and totals
// with their filters, the date-range and tips panels, the menus, the tray icon's
// clicks and the closing paths. Its load step is the program's start-up.
class Form1 : public QMainWindow {
    Q_OBJECT

  public:
    explicit Form1(AppContext& ctx, QWidget* parent = nullptr);
    ~Form1() override;

    // The load step: runs at a fresh start and at every reload after the plan window.
    void load();

    // Rebuilds the history list, the totals, the plan bars and the hidden minutes list.
    void chartar();
    void defidate();
    void TailleEcran(int taille);

    // Menu entries and other handlers, as a click runs them.
    void nvfai_Click();     // "F.A.I. (Forfait)"
    void qui_Click();       // "Quitter"
    void grandi_Click();    // "Normale"
    void ptit_Click();      // "Plus petite"
    void affiinv_Click();   // "Affichage inversé"
    void mnurestor_Click(); // tray menu "Restaurer"
    void mnured_Click();    // tray menu "Réduire"
    void mnuquit_Click();   // tray menu "Quitter Horodial"
    void Combo3_Click();
    void Combo4_Click();
    void Option3_Click(int index);
    void trayClicked(int code);

    // Brings the window above all others, then back among the others (kept in front).
    void premplan();
    void normplan();

    // State that other parts of the program (and the tests) read.
    int resol() const { return m_resol; }
    Qt::WindowStates etatfen() const { return m_etatfen; }
    int planFilter() const { return m_label10; }
    int dateMode() const { return m_option3; }
    const QStringList& list1() const { return m_list1; }
    QString label76() const { return QString::number(m_label76); }
    QString label77() const { return QString::number(m_label77); }
    int faidef() const { return m_faidef; }
    bool nomaj() const { return m_nomaj; }
    int nonenreg() const { return m_nonenreg; }
    int redebit() const { return m_redebit; }
    void setNonenreg(int v) { m_nonenreg = v; }
    const ActivePlans& activePlans() const { return m_activePlans; }
    int chartarRuns() const { return m_chartarRuns; }
    DateRangeFrame* dateRangeFrame() const { return Frame3; }
    // Today's day, month and four-digit year as the load step keeps them.
    QStringList todayLabels() const { return {m_label67, m_label6, m_label8}; }
    // The desktop session is ending: the closing confirmation is not asked.
    void sessionEnding() { m_sessionEnding = true; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct PlanLine {
        QLabel* Label9 = nullptr;  // name and time left
        QLabel* Label16 = nullptr; // bar of the time left
        QLabel* Label17 = nullptr; // segment of the running connection
        QLabel* Label69 = nullptr; // reset-day box
    };

    void buildControls();
    void buildMenus();
    int px(int twips) const;
    void place(QWidget* w, int left, int top, int width, int height);
    void setTwipsLeft(QWidget* w, int left);
    void setTwipsTop(QWidget* w, int top);
    void setTwipsWidth(QWidget* w, int width);
    void setTwipsHeight(QWidget* w, int height);
    int twipsWidth(const QWidget* w) const;
    void setFontSize(QWidget* w, double points);
    void applyPlacement(QWidget* w, const Placement& p);
    static void setBackground(QWidget* w, quint32 bgr);
    static void setForeground(QWidget* w, quint32 bgr);
    void loadFailure(const QString& what, int code);
    bool loadPlans();
    void showFromTray();
    void showInState(Qt::WindowStates state);
    void hideToTray();
    void applyTodayLabels();
    void setDateFilter(int index);
    bool connectionUp();
    // The closing questions; each answers true when the closing may go on.
    bool confirmUnrecorded();
    bool confirmRunning(const char* question);
    bool confirmClosing();
    // Removes the tray icon and ends the program.
    void endProgram();
    void applyLayout(int layout);

    AppContext& m_ctx;

    // Menus.
    QMenu* m_fichier = nullptr;
    QMenu* m_options = nullptr;
    QAction* nvfai = nullptr;
    QAction* qui = nullptr;
    QMenu* tailcran = nullptr;
    QAction* m_tailcranAction = nullptr;
    QAction* rgt = nullptr;
    QAction* grandi = nullptr;
    QAction* ptit = nullptr;
    QAction* affiinv = nullptr;
    QMenu* mnusystray = nullptr;
    QAction* mnurestor = nullptr;
    QAction* mnured = nullptr;
    QAction* mnuquit = nullptr;

    // Plan lines and the days-left display.
    std::array<PlanLine, 6> m_lines{};
    QLabel* Label18 = nullptr; // days left in the month
    QLabel* Label7 = nullptr;  // day bar over Label18
    QLabel* Label74 = nullptr; // "RAZ" heading
    QLabel* Label75 = nullptr; // today's long date
    QFrame* Frame9 = nullptr;  // placeholder shown without active plans

    // Last-connection strip.
    QFrame* Frame6 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;

    // History view.
    QListView* List2 = nullptr;
    HistoryListModel* m_list2Model = nullptr;
    QListWidget* List3 = nullptr;
    QLabel* Label40 = nullptr;
    QLabel* Label39 = nullptr;
    QLabel* Label70 = nullptr;
    QLabel* Label68 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo4 = nullptr;
    QLabel* Label35 = nullptr;
    QLabel* Label36 = nullptr;
    DateRangeFrame* Frame3 = nullptr;
    TipsFrame* Frame5 = nullptr;
    QLineEdit* Text7 = nullptr; // focus holder outside the visible area

    // Hidden state.
    QStringList m_list1;                   // minutes left per bar, "minutes#name"
    int m_label10 = -1;                    // plan filter
    int m_label34 = 0;                     // date filter item data
    int m_option3 = 0;                     // date filter mode
    int m_label76 = 0;                     // position of the default plan among the listed plans
    int m_label77 = 0;                     // number of listed plans
    QString m_label32;                     // today's date text at the last defidate
    QString m_label67, m_label6, m_label8; // today's day, month, year
    bool m_nomaj = false;
    int m_resol = 1024;
    Qt::WindowStates m_etatfen = Qt::WindowMaximized;
    int m_faidef = 0;
    int m_nbfai = 0;
    ActivePlans m_activePlans; // heuresfor, numfor, nomfor, rangfor and tabraz
    int m_nonenreg = 0;
    int m_redebit = 0;           // debit the running connection at the next tick
    QLabel* m_heading = nullptr; // column heading of the layout in force
    int m_chartarRuns = 0;
    bool m_sessionEnding = false;
    bool m_loaded = false;
};

} // namespace horodial
