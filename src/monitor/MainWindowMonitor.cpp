/*
 * Creates the connection strip and the notice frame on the main window and carries out what the
 * connection tick asks of the window and the panels. The tick object receives this monitor in its
 * constructor, and most methods forward to the host window, a panel or the strip. At start-up,
 * showLastConnection stores its reading in m_lastReading, which askRecovery then uses, so it must
 * run first. bringWindowUp, showNotice and connectionRecorded share m_hiddenAtEnd to tell the
 * recording notification whether the window was hidden at the end.
 */
#include "monitor/MainWindowMonitor.h"

#include "assoc/AssociationFrame.h"
#include "desktop/NotificationRules.h"
#include "history/HistoryFrame.h"
#include "history/Placing.h"
#include "history/PlanLinesFrame.h"
#include "history/TipsFrame.h"
#include "log/EntryFrame.h"
#include "log/TariffBarFrame.h"
#include "monitor/ConnectionStripFrame.h"
#include "monitor/LiveDebit.h"
#include "monitor/MonitorLog.h"
#include "monitor/NoticeFrame.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "platform/WindowFront.h"
#include "shared/FailureText.h"
#include "shared/MainState.h"

#include <QCoreApplication>
#include <QWidget>

namespace horodial {

MainWindowMonitor::MainWindowMonitor(MonitorHost& window, const MonitorPanels& panels,
                                     Services& services, const QString& apppath, QWidget* canvas)
    : QObject(canvas->window()), m_window(window), m_panels(panels), m_canvas(canvas),
      m_services(services), m_apppath(apppath),
      m_tick(window.state(), services.clock, services.dialup, services.dialogs, *this, apppath) {
    setObjectName(QStringLiteral("monitor"));
    Frame6 = new ConnectionStripFrame(canvas);
    Frame12 = new NoticeFrame(canvas);
    Frame12->setVisible(false);
    // Clicking the notice raises the strip above it.
    connect(Frame12, &NoticeFrame::clicked, Frame6, &QWidget::raise);
}

void MainWindowMonitor::applyLayout(const CommonPlacement& common, const LayoutPlacement& layout) {
    const Twips& twips = m_panels.planLines.twips();
    applyPlacement(twips, Frame6, common.frame6);
    // The common placement goes first, so the layout's wins. The vertical position is then forced
    // to 20 twips whatever either says.
    applyPlacement(twips, Frame6, layout.frame6);
    Frame6->move(Frame6->x(), twips.px(20));
}

// ---- Start-up ----

bool MainWindowMonitor::showLastConnection(bool freshStart) {
    // Cleared first because a failed reading returns before setting them, leaving both empty.
    Frame6->setStart(QString());
    Frame6->setEnd(QString());
    bool recovery = showStoredConnection();
    // Back from the plan window, a connection of this run that ended is not a
    // recovery: it still waits in the entry panel when it was not recorded.
    if (!freshStart && m_lastReading.measured &&
        m_lastReading.measured->status == ConnectionStateFile::Status::Ended) {
        recovery = false;
    }
    Frame6->setHeading(QStringLiteral("Dernière : "));
    return recovery;
}

bool MainWindowMonitor::showStoredConnection() {
    // Kept for askRecovery and for showLastConnection's status check.
    m_lastReading = horodial::readLastConnection(m_apppath, m_services.clock.now());
    const StartupReading& r = m_lastReading;
    if (r.error) {
        // The load step's rule: the error number alone.
        m_services.dialogs.inform(errorNumber(r.error.code));
        return false;
    }
    if (r.recordedSince) {
        // Recorded before the program stopped, not yet marked so.
        ConnectionStateFile::Record c = *r.measured;
        // Only the file is updated; m_lastReading still holds Ended.
        c.status = ConnectionStateFile::Status::Recorded;
        if (auto e = ConnectionStateFile(m_apppath).write(c)) {
            m_services.dialogs.inform(errorNumber(e.code));
        }
    }
    Frame6->setStart(r.label21);
    // Passing fromStartup true leaves an ended connection's plan choice alone. An error is shown,
    // but the result is still applied.
    if (r.runCalcultps) {
        const CalcultpsResult c = r.measured ? measuredCalcultps(m_apppath, r.measuredTimes, true)
                                             : calcultps(m_apppath, true);
        if (c.error) {
            m_services.dialogs.inform(errorNumber(c.error.code));
        }
        applyCalcultps(c);
    }
    // A cut-off connection has no duration, so the strip keeps its duration text.
    if (r.hasLabel23) {
        Frame6->setDuration(r.label23);
    }
    // Set last because applyCalcultps also sets the end. An end of 01:05:00 after a 23:10:00 start
    // stays shown as 25:05:00.
    Frame6->setEnd(r.label22);
    qCInfo(lcMonitor, "dernière connexion : de %s à %s, durée %s", qUtf8Printable(r.label21),
           qUtf8Printable(r.label22), qUtf8Printable(Frame6->duration()));
    return r.recoveryMark;
}

void MainWindowMonitor::askRecovery() {
    const RecoveryQuestion q = recoveryQuestion(m_lastReading);
    qCInfo(lcMonitor, "question : %s", qUtf8Printable(q.text));
    const bool yes = m_services.dialogs.askYesNo(q.text, QString());
    // Asked once: the answer is kept before anything else.
    if (auto e = keepRecoveryAnswer(m_apppath, m_lastReading, yes)) {
        m_services.dialogs.inform(errorNumber(e.code));
    }
    // A No needs nothing more here; keepRecoveryAnswer has already marked a matching record
    // Dismissed.
    if (yes) {
        // The connection now waits in the entry panel as one that just ended:
        // recorded, or given up with "Fermer", it is settled for good.
        m_window.state().nonenreg = 1;
        setPlanMenuEnabled(false);
        if (m_lastReading.measured) {
            // Only a measured connection has a record sequence; temp.don's path awaits none.
            m_tick.awaitRecording(m_lastReading.measured->sequence);
        }
        m_panels.entry.awaitVolume(m_lastReading.measured ? m_lastReading.measured->volume()
                                                          : std::nullopt);
        m_window.showWindow(true);
        m_panels.entry.fillFromRecovery(q.hours, q.minutes, q.seconds, q.day, q.plan);
    }
    m_window.showWindow(false);
    QCoreApplication::processEvents();
}

void MainWindowMonitor::resumeAwaitedConnection() {
    m_window.state().nonenreg = 1;
    setPlanMenuEnabled(false);
    hideFiltersAndTariffBar();
    showEntryPanel();
    // The connection as measured when our record holds it, else as temp.don has it.
    const StartupReading r = horodial::readLastConnection(m_apppath, m_services.clock.now());
    // Only an Ended record counts. A read error, a missing record or a Running one falls back to
    // calcultps, which reads temp.don again and reports its own error.
    const bool measured =
        !r.error && r.measured && r.measured->status == ConnectionStateFile::Status::Ended;
    const CalcultpsResult c = measured ? measuredCalcultps(m_apppath, r.measuredTimes, false)
                                       : calcultps(m_apppath, false);
    if (measured) {
        m_tick.awaitRecording(r.measured->sequence);
    }
    m_panels.entry.awaitVolume(measured ? r.measured->volume() : std::nullopt);
    if (c.error) {
        m_services.dialogs.inform(errorNumber(c.error.code));
    }
    applyCalcultps(c);
    showTips();
    showRecordButton();
}

// ---- Every tick ----

QDate MainWindowMonitor::dayShown() const {
    return m_window.dayShown();
}

void MainWindowMonitor::defidate() {
    m_window.defidate();
}

void MainWindowMonitor::hideNotice() {
    Frame12->setVisible(false);
}

void MainWindowMonitor::letEventsRun() {
    QCoreApplication::processEvents();
}

// ---- While connected ----

bool MainWindowMonitor::associationPanelShown() const {
    return m_panels.associations.panelShown();
}

void MainWindowMonitor::verifassoc() {
    emit associationCheckDue();
}

bool MainWindowMonitor::tariffBarShown() const {
    return !m_panels.tariffBar.isHidden();
}

void MainWindowMonitor::showPictures(const StripPictures& pictures) {
    Frame6->showPictures(pictures);
}

void MainWindowMonitor::setConnectedMarker(bool connected) {
    m_label66 = connected;
}

void MainWindowMonitor::showStart(const QString& text) {
    Frame6->setStart(text);
}

void MainWindowMonitor::showEnd(const QString& text) {
    Frame6->setEnd(text);
}

void MainWindowMonitor::showDuration(const QString& text) {
    Frame6->setDuration(text);
}

void MainWindowMonitor::showVolume(const QString& text, const QString& rate) {
    Frame6->setVolume(text, rate);
}

void MainWindowMonitor::setCaption(const QString& caption) {
    m_canvas->window()->setWindowTitle(caption);
}

void MainWindowMonitor::raiseStrip() {
    Frame6->raise();
}

void MainWindowMonitor::blinkPlan(int line, bool on) {
    m_panels.planLines.blink(line, on);
}

void MainWindowMonitor::debifor(const QString& minutes, const QString& hours, qint64 runningBytes) {
    // Read first, before showDebit, the notifications or premplan act on the window.
    const bool hidden = m_window.hiddenFromUser();
    // forcours counts lines from 1, so 0 or a value past the active lines changes nothing.
    const int L = m_window.state().forcours - 1;
    const ActivePlans& active = m_panels.planLines.activePlans();
    if (L < 0 || L >= static_cast<int>(active.lines.size())) {
        return;
    }
    // Without the minutes left from the last history build the line is left as
    // it is: there is nothing to count the elapsed time from.
    const std::optional<int> before = m_window.minutesLeft(L);
    if (!before) {
        return;
    }
    const ActivePlans::Line& plan = active.lines[static_cast<std::size_t>(L)];

    DebitInput in;
    in.minutesBefore = *before;
    // Texts that are not numbers count as 0 through toInt.
    in.elapsedMinutes = minutes.toInt();
    in.elapsedHours = hours.toInt();
    in.planHours = plan.heuresfor;
    in.name = plan.nomfor;
    in.resetDay = active.resetDay(plan.rangfor);
    in.label9Width = m_panels.planLines.captionWidth();
    const DebitDisplay d = horodial::debifor(in);

    // The elapsed time is passed again as whole minutes, so 1h15 becomes 75.
    m_panels.planLines.showDebit(L, d, in.elapsedMinutes + 60 * in.elapsedHours, runningBytes);
    m_window.notifyDayShares();
    // The warnings reach a user who does not see the window before its boxes wait for them.
    m_window.notifications().liveDebit(
        plan.numfor, in.resetDay, {d.state == DebitDisplay::State::UsedUp, d.messages}, hidden);
    // The window comes up before any message box is shown.
    if (d.bringToFront) {
        premplan(*m_canvas->window());
    }
    // debifor gives at most one message: the last-minute warning or the used-up warning.
    for (const QString& message : d.messages) {
        m_services.dialogs.inform(message);
    }
}

void MainWindowMonitor::setPlanMenuEnabled(bool enabled) {
    m_window.setPlanMenuEnabled(enabled);
}

// ---- At the end of a connection ----

bool MainWindowMonitor::entryPanelShown() const {
    return !m_panels.entry.isHidden();
}

void MainWindowMonitor::leaveEntry() {
    m_panels.entry.leaveForMonitor();
}

int MainWindowMonitor::listedPlans() const {
    return m_panels.entry.label77();
}

void MainWindowMonitor::openPlanWindow() {
    m_window.openPlanWindow();
}

void MainWindowMonitor::hideFilterHeadings() {
    m_panels.history.showFilters(false);
}

void MainWindowMonitor::showEntryPanel() {
    m_panels.entry.showInFront();
}

void MainWindowMonitor::setEntryDate(const QDate& day) {
    m_panels.entry.setToday(day);
}

int MainWindowMonitor::defaultPlanPosition() const {
    return m_panels.entry.label76();
}

void MainWindowMonitor::selectPlanItem(int index) {
    m_panels.entry.selectPlanAt(index);
}

void MainWindowMonitor::hideFiltersAndTariffBar() {
    m_panels.history.showFilters(false);
    m_panels.tariffBar.hideBar();
}

void MainWindowMonitor::applyCalcultps(const CalcultpsResult& result) {
    Frame6->setStart(result.label21);
    Frame6->setEnd(result.label22);
    if (!result.ended) {
        // An end never written fills nothing, but a single plan is still chosen.
        if (result.selectOnlyPlan) {
            m_panels.entry.selectPlanAt(0);
        }
        return;
    }
    // The three duration fields and the only-plan choice go to the panel together.
    m_panels.entry.fillForAwaitedConnection({result.text1[0], result.text1[1], result.text1[2]},
                                            result.selectOnlyPlan);
    qCInfo(lcMonitor, "panneau de saisie : %s h %s mn %s sec", qUtf8Printable(result.text1[0]),
           qUtf8Printable(result.text1[1]), qUtf8Printable(result.text1[2]));
}

void MainWindowMonitor::bringWindowUp() {
    // Whether the user could see the window is taken before it is shown, for connectionRecorded's
    // notification.
    m_hiddenAtEnd = m_window.hiddenFromUser();
    m_window.showWindow(true);
    QCoreApplication::processEvents();
}

void MainWindowMonitor::showTips() {
    m_panels.history.showList(false);
    m_panels.tips.setVisible(true);
}

void MainWindowMonitor::showRecordButton() {
    m_panels.entry.showRecordButton();
}

void MainWindowMonitor::choosePlan(int plan) {
    m_panels.entry.choosePlan(plan);
}

void MainWindowMonitor::awaitVolume(const std::optional<TrafficVolume>& volume) {
    m_panels.entry.awaitVolume(volume);
}

void MainWindowMonitor::pressRecord() {
    m_panels.entry.Command1_Click();
}

void MainWindowMonitor::showNotice() {
    // Under the entry panel, at its place (the layout puts it there): seen
    // once the recording closed the panel.
    Frame12->setVisible(true);
    Frame12->stackUnder(&m_panels.entry);
    qCInfo(lcMonitor, "avis : %s", qUtf8Printable(Frame12->plan()));
    // A connectionRecorded after this passes false as the hidden flag.
    m_hiddenAtEnd = false;
}

void MainWindowMonitor::connectionRecorded(const QString& duration, const QString& plan) {
    Frame12->setDuration(duration);
    Frame12->setPlan(plan);
    // Reset after use so a later recording does not inherit it.
    m_window.notifications().recorded(duration, plan, m_hiddenAtEnd);
    m_hiddenAtEnd = false;
}

} // namespace horodial
