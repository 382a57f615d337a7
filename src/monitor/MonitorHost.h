#pragma once

#include <QDate>

#include <optional>

namespace horodial {

class AssociationFrame;
class EntryFrame;
class HistoryFrame;
class NotificationRules;
class PlanLinesFrame;
class TariffBarFrame;
class TipsFrame;
struct MainState;

// The panels of the main window that the monitor works on, each through its
// own intent methods.
struct MonitorPanels {
    PlanLinesFrame& planLines;
    HistoryFrame& history;
    EntryFrame& entry;
    AssociationFrame& associations;
    TipsFrame& tips;
    TariffBarFrame& tariffBar;
};

// What the monitor asks of the main window itself: its state, its day, its
// showing, its menu entry for the plans and what a history build left.
class MonitorHost {
  public:
    virtual ~MonitorHost() = default;

    virtual MainState& state() = 0;
    virtual NotificationRules& notifications() = 0;
    // The day the days-left line was last computed for, and computing it for today.
    virtual QDate dayShown() const = 0;
    virtual void defidate() = 0;
    // Hidden in the notification area or minimised: the user does not see it.
    virtual bool hiddenFromUser() const = 0;
    // Shown in its window state; with inFront, also brought in front and activated.
    virtual void showWindow(bool inFront) = 0;
    // The minutes left of bar L (0-based) at the last history build; none when
    // that build left nothing for it.
    virtual std::optional<int> minutesLeft(int L) const = 0;
    // Each plan whose day's share is used gets its notification.
    virtual void notifyDayShares() = 0;
    virtual void setPlanMenuEnabled(bool enabled) = 0; // "F.A.I. (Forfait)"
    virtual void openPlanWindow() = 0;                 // as that menu entry does
};

} // namespace horodial
