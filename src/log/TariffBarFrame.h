#pragma once

#include "log/TariffBar.h"
#include "platform/BusyPointer.h"
#include "platform/Twips.h"

#include <QGroupBox>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace horodial {

class Clock;
class ScreenInfo;
struct MainState;

// The time-of-day tariff bar: a 24-hour scale with the tariff periods, a cursor
// at the present time, the date and time, the tariff in force and the kind of
// day. Its timer runs only while the frame is on screen; each tick redraws the
// cursor only when its position moved by a whole twip.
class TariffBarFrame : public QGroupBox {
    Q_OBJECT

  public:
    TariffBarFrame(const Clock& clock, const MainState& state, const ScreenInfo& screen,
                   QWidget* parent = nullptr);
    ~TariffBarFrame() override;

    // "Barre horaire": a larger frame on tall screens, the busy pointer until
    // the first tick, the frame shown and its timer started.
    void open();
    // "Fermer" (Command12): hides the frame, stops the timer and asks the main
    // window to show the history filters again.
    void Command12_Click();
    // What other panels do to the bar: hide the frame and stop the timer.
    void hideBar();
    // One tick of Timer2; nothing while the frame is hidden.
    void Timer2_Timer();

    // The cursor's left edge in twips as last placed, and how often it moved.
    int cursorLeftTwips() const { return m_cursorTwips; }
    int cursorMoves() const { return m_cursorMoves; }

    QLabel* Label47 = nullptr; // hour scale
    QLabel* Label49 = nullptr; // hour marks
    QLabel* Label45 = nullptr; // night tariff, 00:00 to 08:00
    QLabel* Label44 = nullptr; // normal tariff, 08:00 to 22:00
    QLabel* Label48 = nullptr; // night tariff, 22:00 to 24:00
    QLabel* Image5 = nullptr;  // cursor
    QLabel* Label59 = nullptr; // date
    QLabel* Label57 = nullptr; // time
    QLabel* Label52 = nullptr; // legend squares and texts
    QLabel* Label55 = nullptr;
    QLabel* Label53 = nullptr;
    QLabel* Label56 = nullptr;
    QLabel* Label51 = nullptr;
    QLabel* Label54 = nullptr;
    QLabel* Label64 = nullptr; // current tariff: square and text
    QLabel* Label58 = nullptr;
    QLabel* Label65 = nullptr; // shown while a connection is up
    QLabel* Label62 = nullptr;
    QLabel* Label60 = nullptr; // kind of day
    QPushButton* Command12 = nullptr;
    QTimer* Timer2 = nullptr;

  signals:
    // A tick ran with the bar shown: the entry panel is to be closed and the
    // history filters shown.
    void ticked();
    // "Fermer" closed the bar: the history filters are to be shown.
    void closed();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QLabel* addLabel(const char* name, int left, int top, int width, int height,
                     const QString& text = QString());
    QLabel* addSquare(const char* name, int left, int top, quint32 bgr);
    void restorePointer();

    TariffBar m_bar;
    const MainState& m_state;
    const ScreenInfo& m_screen;
    Twips m_twips;
    int m_cursorTwips = -1;
    int m_cursorMoves = 0;
    quint32 m_squareColour = 0xFFFFFFFF;
    std::optional<BusyPointer> m_busy; // from opening to the first tick
};

} // namespace horodial
