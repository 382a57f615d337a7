#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace horodial {

class Dialogs;
class Form1;
class ScreenSizeMenu;

// The main window's menus "Fichier" and "Options", in the order the menu bar
// shows them. Each item that the window runs is connected to its handler in
// the window; the window connects the others to the panels that own them.
class MainMenus {
  public:
    // Builds the menus in `bar`; "Notifications" is checked when they are on.
    MainMenus(QMenuBar& bar, Form1& window, Dialogs& dialogs, const QString& apppath,
              bool notificationsOn);

    ScreenSizeMenu& screenSize() const { return *m_screenSize; }
    QAction& assoc() const { return *m_assoc; }
    QAction& suivies() const { return *m_suivies; }
    QAction& affiinv() const { return *m_affiinv; }

    // "Fichier" and "Options" as a whole, disabled while a panel that asks it is open.
    void setMenusEnabled(bool enabled);
    // "F.A.I. (Forfait)".
    void setPlanEntryEnabled(bool enabled);
    // The blocking entry, with either of its two captions.
    void setBlockingEntry(const QString& caption, bool visible);
    bool notificationsChecked() const;

  private:
    QMenu* m_fichier = nullptr;
    QMenu* m_options = nullptr;
    QAction* nvfai = nullptr;
    QAction* m_assoc = nullptr;             // "Associer"
    QAction* m_suivies = nullptr;           // "Connexions suivies…"
    QAction* blocdemande = nullptr;         // "Bloquer la demande" / "Débloquer la demande"
    ScreenSizeMenu* m_screenSize = nullptr; // "Taille écran"
    QAction* m_affiinv = nullptr;
    QAction* notif = nullptr; // "Notifications", checked while they are on
};

} // namespace horodial
