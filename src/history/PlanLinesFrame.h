#pragma once

#include "history/HistoryBuilder.h"
#include "history/Pacing.h"
#include "history/PlanLines.h"
#include "history/ScreenLayout.h"

#include <QDate>
#include <QObject>

#include <array>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QWidget;

namespace horodial {

class Twips;

// The active-plan lines of the main window: for each of up to six active plans
// its name and time left (Label9), the bar of the time left (Label16), the
// running connection's segment (Label17) and the reset-day box (Label69); above
// them the "RAZ" heading, today's long date (Label75) and the days left in the
// month over its bar (Label18 over Label7); the placeholder Frame9 where no
// plan is active. Its controls sit on the window's canvas, where the layouts put
// them.
class PlanLinesFrame : public QObject {
    Q_OBJECT

  public:
    struct PlanLine {
        QLabel* Label9 = nullptr;  // name and time left
        QLabel* Label16 = nullptr; // bar of the time left
        QLabel* Label17 = nullptr; // segment of the running connection
        QLabel* Label69 = nullptr; // reset-day box
    };

    PlanLinesFrame(const Twips& twips, QWidget* canvas);

    // Shows one line for each active plan, with the start-up caption, or the
    // placeholder when there is none; the days-left label when there is one.
    void showPlans(const ActivePlans& active);
    const ActivePlans& activePlans() const { return m_active; }

    // Today's long date.
    void showLongDate(const QDate& today);
    // The days-left label and its bar for today, and today's long date.
    void defidate(const QDate& today, int resol);
    // The plan bars a history build updated.
    void showBars(const std::array<BarUpdate, ActivePlans::kMaxLines>& bars);
    // The tooltip of each plan line: its daily allowance and run-out date, from
    // the use a history build of the current period counted, as of that day.
    void showPacing(const std::vector<PlanUse>& uses, const QDate& day);
    // The running connection's whole minutes and bytes counted against line L
    // (0-based), as the live debit counts them.
    void showRunning(int L, int runningMinutes, qint64 runningBytes = 0);
    // The pacing the tooltips show, in line order.
    std::vector<PlanPacing> pacing() const;
    // The day the pacing was computed for.
    QDate pacingDay() const { return m_pacingDay; }
    // The width the bars are measured against: the plan label's, in twips.
    int barFullWidth() const;
    void applyLayout(const CommonPlacement& common, const LayoutPlacement& l);
    // The reset-day boxes lose the background a blinking line may have left.
    void clearResetDayBackgrounds();
    // The running connection's segments go once the connection is recorded.
    void hideConnectionSegments();

    // Line L (0-based) as the live debit of a running connection shows it, with
    // the connection's whole minutes counted against it.
    void showDebit(int L, const PlanLineLook& look, int runningMinutes, qint64 runningBytes = 0);
    // A blink phase of line L during a connection: on, the running connection's
    // segment turns blue once it is shown, or before it the bar dark red; off,
    // that part takes the window's face colour.
    void blink(int L, bool on);
    // The width of the plan labels, in twips, that the live debit measures against.
    int captionWidth() const;
    // The window's twips, which the plan lines are placed in.
    const Twips& twips() const { return m_twips; }

    const PlanLine& line(int k) const { return m_lines[static_cast<std::size_t>(k)]; }

  private:
    void placeLongDate();
    // The tooltip of line L, and for a plan with a data allowance whose volume
    // is more used than its time, the bar of the volume.
    void showTip(int L);

    const Twips& m_twips;
    ActivePlans m_active; // heuresfor, numfor, nomfor, rangfor and tabraz

    std::array<PlanLine, ActivePlans::kMaxLines> m_lines{};
    std::array<std::optional<PlanUse>, ActivePlans::kMaxLines> m_uses{};
    std::array<int, ActivePlans::kMaxLines> m_running{};
    std::array<qint64, ActivePlans::kMaxLines> m_runningBytes{};
    QDate m_pacingDay;         // the day of the build the uses come from
    QLabel* Label18 = nullptr; // days left in the month
    QLabel* Label7 = nullptr;  // day bar under Label18
    QLabel* Label74 = nullptr; // "RAZ" heading
    QLabel* Label75 = nullptr; // today's long date
    QFrame* Frame9 = nullptr;  // placeholder shown without active plans
};

} // namespace horodial
