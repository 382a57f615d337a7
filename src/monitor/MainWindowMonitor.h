#pragma once

#include "history/ScreenLayout.h"
#include "monitor/MonitorHost.h"
#include "monitor/MonitorTick.h"
#include "monitor/MonitorWindow.h"

#include <QObject>
#include <QString>

class QWidget;

namespace horodial {

class ConnectionStripFrame;
class NoticeFrame;
struct Services;

// The monitor's side of the main window: it owns the last-connection strip
// (Frame6), the notice of an automatic recording (Frame12) and the tick, and
// carries out on the window's panels what the tick asks. It also holds the
// start-up's steps about the last connection: its reading from temp.don and the
// recovery question.
class MainWindowMonitor : public QObject, public MonitorWindow {
    Q_OBJECT

  public:
    // The strip and the notice are made on the canvas, over the panels made before.
    MainWindowMonitor(MonitorHost& window, const MonitorPanels& panels, Services& services,
                      const QString& apppath, QWidget* canvas);

    ConnectionStripFrame& strip() const { return *Frame6; }
    // Places the strip for a layout, at the top of the canvas.
    void applyLayout(const CommonPlacement& common, const LayoutPlacement& layout);
    NoticeFrame& notice() const { return *Frame12; }
    MonitorTick& monitorTick() { return m_tick; }
    // "1" while connected (Label66), read by the tariff bar.
    bool connectedMarker() const { return m_label66; }

    // The last connection shown at start-up; true when a connection was cut off
    // after at least one minute, or ended without being recorded (the recovery
    // question is then due). Back from the plan window (not freshStart) a
    // connection of this run that ended is no recovery.
    bool showLastConnection(bool freshStart = true);
    // The recovery question and its Yes path; the window is shown in any case.
    void askRecovery();
    // The connection that waited to be recorded when the plan window opened: the
    // entry panel holds its duration again.
    void resumeAwaitedConnection();
    // The automatic recording of the connection that just ended succeeded: the
    // notice takes its texts, and also goes out as a notification when the
    // window was hidden then.
    void connectionRecorded(const QString& duration, const QString& plan);

    // MonitorWindow.
    QDate dayShown() const override;
    void defidate() override;
    void hideNotice() override;
    void letEventsRun() override;
    bool associationPanelShown() const override;
    void verifassoc() override;
    bool tariffBarShown() const override;
    void showPictures(const StripPictures& pictures) override;
    void setConnectedMarker(bool connected) override;
    void showStart(const QString& text) override;
    void showEnd(const QString& text) override;
    void showDuration(const QString& text) override;
    void showVolume(const QString& text, const QString& rate) override;
    void setCaption(const QString& caption) override;
    void raiseStrip() override;
    void blinkPlan(int line, bool on) override;
    void debifor(const QString& minutes, const QString& hours, qint64 runningBytes) override;
    void setPlanMenuEnabled(bool enabled) override;
    bool entryPanelShown() const override;
    void leaveEntry() override;
    int listedPlans() const override;
    void openPlanWindow() override;
    void hideFilterHeadings() override;
    void showEntryPanel() override;
    void setEntryDate(const QDate& day) override;
    int defaultPlanPosition() const override;
    void selectPlanItem(int index) override;
    void hideFiltersAndTariffBar() override;
    void applyCalcultps(const CalcultpsResult& result) override;
    void awaitVolume(const std::optional<TrafficVolume>& volume) override;
    void bringWindowUp() override;
    void showTips() override;
    void showRecordButton() override;
    void choosePlan(int plan) override;
    void pressRecord() override;
    void showNotice() override;

  signals:
    // The association check of the running connection is due.
    void associationCheckDue();

  private:
    // The last connection as temp.don holds it, on the strip; true when the
    // recovery question is due.
    bool showStoredConnection();

    // The start-up's reading of the last connection, for the recovery question.
    StartupReading m_lastReading;
    MonitorHost& m_window;
    MonitorPanels m_panels;
    QWidget* m_canvas;
    Services& m_services;
    const QString m_apppath;
    ConnectionStripFrame* Frame6 = nullptr;
    NoticeFrame* Frame12 = nullptr;
    bool m_label66 = false;
    // The window was hidden when the falling edge brought it up.
    bool m_hiddenAtEnd = false;
    MonitorTick m_tick;
};

} // namespace horodial
