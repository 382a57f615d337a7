#pragma once

#include "history/ScreenLayout.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace horodial {

class Dialogs;

// "Options" > "Taille écran": the normal layout of the screen class or the
// smaller one, the choice kept in the log file. It decides the layout; the
// window applies it.
class ScreenSizeMenu : public QObject {
    Q_OBJECT

  public:
    // Adds "Taille écran" with "Normale" and "Plus petite", then a separator, to `options`.
    ScreenSizeMenu(Dialogs& dialogs, QString apppath, QMenu& options);

    // The screen class of this screen: the menu is offered only where a smaller
    // layout exists.
    void setScreenClass(const ScreenClass& screen);
    int resol() const { return m_resol; }

    // The layout for `taille` with the choice stored in the log file; what must
    // be stored is stored, and the entries are checked as the decision says.
    LayoutDecision TailleEcran(int taille);

    void grandi_Click(); // "Normale"
    void ptit_Click();   // "Plus petite"

  signals:
    // The user chose a size and it was stored: the window takes the layout of
    // `taille`; `normal` when it is the screen class's own.
    void sizeChosen(int taille, bool normal);

  private:
    Dialogs& m_dialogs;
    const QString m_apppath;
    int m_resol = 1024;
    QMenu* tailcran = nullptr;
    QAction* rgt = nullptr;
    QAction* grandi = nullptr;
    QAction* ptit = nullptr;
};

} // namespace horodial
