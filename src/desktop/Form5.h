#pragma once

#include "desktop/AboutAnimation.h"
#include "platform/Twips.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace horodial {

class InkStrip;
class ScreenInfo;
class UrlOpener;

// The About window "A propos de Horodial": the icon, the product's links and
// credits, and two small animations moved by a 100 ms timer (their rules and
// state in AboutAnimation). Fixed border, no minimise, maximise or close
// button, not in the task bar; the main window stays disabled while it is open.
class Form5 : public QWidget {
    Q_OBJECT

  public:
    // resol: the screen class of the main window's load step, which decides the place.
    Form5(UrlOpener& urlOpener, AboutAnimation& animation, int resol, const ScreenInfo& screen,
          QWidget* parent = nullptr);

    // The menu action: loads the window over the main window and disables the
    // main window until "Fermer". The window deletes itself when it closes.
    static Form5* open(QWidget& mainWindow, UrlOpener& urlOpener, AboutAnimation& animation,
                       int resol, const ScreenInfo& screen);

    void Timer1_Timer();
    void Label2_Click();    // the web address
    void LblMailTo_Click(); // the contact address
    void Label4_Click();    // the credit line
    void Command1_Click();  // "Fermer"

    QLabel* Image4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* LblMailTo;
    QLabel* Label4;
    QLabel* Label6;
    InkStrip* Picture1;
    InkStrip* Picture2;
    QTimer* Timer1;
    QPushButton* Command1;

  signals:
    // "Fermer" (or the window closed by other means): the main window is to be
    // enabled again; the window then closes.
    void closing();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* link(const QString& name, const QString& text, int x, int y, int width);

    UrlOpener& m_urlOpener;
    AboutAnimation& m_animation;
    Twips m_twips;
    bool m_closing = false;
};

} // namespace horodial
