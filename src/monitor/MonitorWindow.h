#pragma once

#include "monitor/LastConnection.h"
#include "monitor/StripPictures.h"
#include "store/VolumeFile.h"

#include <QDate>
#include <QString>

#include <optional>

namespace horodial {

// What the monitor tick reads from the main window and asks of it, named after
// the controls and routines it stands for, in four roles.
// The last-connection strip, its notice and the window caption.
class MonitorStrip {
  public:
    virtual ~MonitorStrip() = default;

    virtual void hideNotice() = 0; // Frame12
    virtual void showPictures(const StripPictures& pictures) = 0;
    virtual void setConnectedMarker(bool connected) = 0; // Label66: "1" or "0"
    virtual void showStart(const QString& text) = 0;     // Label21
    virtual void showEnd(const QString& text) = 0;       // Label22
    virtual void showDuration(const QString& text) = 0;  // Label23
    // The bytes received and sent so far, with the current rates as its tip;
    // an empty text shows nothing.
    virtual void showVolume(const QString& text, const QString& rate) = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void raiseStrip() = 0; // Frame6 in front
    virtual void showNotice() = 0; // Frame12
};

// The day line and the plan lines.
class MonitorPlanLines {
  public:
    virtual ~MonitorPlanLines() = default;

    // The day the days-left line was last computed for (the date text of Label32).
    virtual QDate dayShown() const = 0;
    virtual void defidate() = 0;
    // Blink phase of plan line `line` (0..5): on gives the running connection's
    // segment blue, or when it is hidden the bar dark red; off gives that control
    // the window's face colour.
    virtual void blinkPlan(int line, bool on) = 0;
    // The live debit of the current plan's line: elapsed minutes and hours as
    // two-character texts.
    virtual void debifor(const QString& minutes, const QString& hours, qint64 runningBytes) = 0;
};

// The entry panel, as a finished connection fills it.
class MonitorEntry {
  public:
    virtual ~MonitorEntry() = default;

    virtual bool entryPanelShown() const = 0; // Frame7
    // Leaves a record being entered or changed: hides "Enreg. Modif.", runs
    // "Fermer" (with its own questions about a connection still waiting), shows
    // "Enregistrer" and hides "Supprimer".
    virtual void leaveEntry() = 0;
    virtual int listedPlans() const = 0; // Label77
    virtual void showEntryPanel() = 0;   // Frame7, in front
    // The entry panel's date fields and day name: the day the connection started.
    virtual void setEntryDate(const QDate& day) = 0;
    // Position of the default plan among the listed plans, 0 when none (Label76).
    virtual int defaultPlanPosition() const = 0;
    // Selects an item of the panel's plan list, with the effects of a click.
    virtual void selectPlanItem(int index) = 0;
    virtual void applyCalcultps(const CalcultpsResult& result) = 0;
    // The bytes the connection awaiting recording carried, none when not counted.
    virtual void awaitVolume(const std::optional<TrafficVolume>& volume) = 0;
    virtual void showRecordButton() = 0; // "Enregistrer"
    // The plan of the connection becomes the panel's chosen plan (Label2) and every
    // item of the list that carries it is selected in turn.
    virtual void choosePlan(int plan) = 0;
    virtual void pressRecord() = 0; // "Enregistrer", as a click
};

// The window itself: its panels in view, the associations, the plan menu,
// the window brought up and the events let run.
class MonitorScreen {
  public:
    virtual ~MonitorScreen() = default;

    // Lets pending events run: other handlers, and ticks, may run inside.
    virtual void letEventsRun() = 0;
    virtual bool associationPanelShown() const = 0; // Frame11
    // The association check of the running connection: may set the current plan
    // and its bar, and may ask the user.
    virtual void verifassoc() = 0;
    virtual bool tariffBarShown() const = 0;           // Frame8
    virtual void setPlanMenuEnabled(bool enabled) = 0; // "F.A.I. (Forfait)"
    virtual void openPlanWindow() = 0;                 // as the menu "F.A.I. (Forfait)" does
    virtual void hideFilterHeadings() = 0;
    virtual void hideFiltersAndTariffBar() = 0;
    // Window state etatfen, shown, in front, focused; pending events run.
    virtual void bringWindowUp() = 0;
    virtual void showTips() = 0; // hides the history list and its headings
};

// What the monitor tick works on: every role at once. The main window's
// monitor implements them over the panels; the tick's tests give a fake that
// keeps what was shown and the order of the calls.
class MonitorWindow : public MonitorStrip,
                      public MonitorPlanLines,
                      public MonitorEntry,
                      public MonitorScreen {};

} // namespace horodial
