#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QAction;
class QMenu;
class QWidget;

namespace horodial {

class Tray;

// The program's side of the notification area: the icon, its pop-up menu
// "Restaurer", "Réduire", "Quitter Horodial", and the window hidden there when
// it is minimised. The application owns it, so it outlives each main window;
// clicks and menu entries reach the main window of the moment as signals.
class TrayIntegration : public QObject {
    Q_OBJECT

  public:
    explicit TrayIntegration(Tray& tray, QObject* parent = nullptr);
    ~TrayIntegration() override;

    // Adds the icon with its tip and starts listening to its clicks.
    void install();
    // Removes the icon.
    void remove();
    // Gives the icon a new tip; the icon stays where it is.
    void setTip(const QString& tip);
    // False when the desktop has no notification area.
    bool available() const;

    // The menu follows what the user sees of the window from now on: "Réduire"
    // for a window in view, "Restaurer" for one out of view.
    void follow(QWidget& window);
    // The window was minimised: it goes to the notification area when there is one.
    void windowMinimised(QWidget& window);
    // "Réduire": the window minimised. On Wayland a minimised window is not
    // reported so at once and the compositor may keep it in view: it is hidden
    // in the notification area instead.
    void reduce(QWidget& window);
    // Hides the window in the notification area.
    void hideToTray(QWidget& window);
    // The window was shown at the start for want of a notification area. One
    // that comes soon after (a panel started after the program at log-on) gets
    // the window as the start would have given it, unless the user has pressed
    // a key or a button in the program or a question is open; one that comes
    // later gets the icon only.
    void shownForWantOfArea(QWidget& window);
    // How long after the start a notification area still takes the window.
    void setAreaGrace(std::chrono::milliseconds grace) { m_grace.setInterval(grace); }

    QMenu* menu() const { return mnusystray; }

  signals:
    void showRequested();    // left click: the window shown in its state, in front
    void frontRequested();   // double click: the window brought in front
    void restoreRequested(); // "Restaurer"
    void reduceRequested();  // "Réduire"
    void quitRequested();    // "Quitter Horodial"

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void clicked(int code);
    void windowShown(QWidget& window, bool shown);
    void areaCame();
    void popUpOver(QWidget& window);
    void stopWaitingForArea();

    Tray& m_tray;
    QPointer<QWidget> m_followed; // the main window of the moment
    QPointer<QWidget> m_inView;   // the program's window in view, if any
    // The window shown for want of a notification area, while the grace runs
    // and the user has not touched it.
    QPointer<QWidget> m_waiting;
    QTimer m_grace;
    bool m_userInput = false; // a key or a button pressed in the program since the start
    QMenu* mnusystray = nullptr;
    QAction* mnurestor = nullptr;
    QAction* mnured = nullptr;
    QAction* mnuquit = nullptr;
};

} // namespace horodial
