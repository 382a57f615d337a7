#include "monitor/MainWindowMonitor.h"

#include "assoc/AssociationFrame.h"

#include "monitor/ConnectionStripFrame.h"
#include "app/Form1.h"
#include "monitor/LiveDebit.h"
#include "monitor/MonitorLog.h"
#include "monitor/NoticeFrame.h"
#include "desktop/NotificationRules.h"
#include "history/HistoryFrame.h"
#include "history/PlanLinesFrame.h"
#include "history/TipsFrame.h"
#include "log/EntryFrame.h"
#include "log/TariffBarFrame.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/WindowFront.h"
#include "shared/Colours.h"
#include "shared/FailureText.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace horodial {

namespace {

QColor fromBgr(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void setBackground(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

void setForeground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

constexpr quint32 kBlue = 0xFF0000; // 0, 0, 255

} // namespace

MainWindowMonitor::MainWindowMonitor(Form1& window, Services& services, const QString& apppath,
                                     QWidget* canvas)
    : QObject(&window), m_window(window), m_services(services), m_apppath(apppath),
      m_tick(window.state(), services.clock, services.dialup, services.dialogs, *this, apppath) {
    setObjectName(QStringLiteral("monitor"));
    Frame6 = new ConnectionStripFrame(canvas);
    Frame12 = new NoticeFrame(canvas);
    Frame12->setVisible(false);
    connect(Frame12, &NoticeFrame::clicked, Frame6, &QWidget::raise);
}

// ---- Start-up ----

bool MainWindowMonitor::showLastConnection() {
    const StartupReading r = readLastConnection(m_apppath);
    if (r.error) {
        // The load step's rule: the error number alone.
        m_services.dialogs.inform(errorNumber(r.error.code));
        return false;
    }
    Frame6->setStart(r.label21);
    if (r.runCalcultps) {
        const CalcultpsResult c = calcultps(m_apppath, true);
        if (c.error) {
            m_services.dialogs.inform(errorNumber(c.error.code));
        }
        applyCalcultps(c);
    }
    if (r.hasLabel23) {
        Frame6->setDuration(r.label23);
    }
    Frame6->setEnd(r.label22);
    qCInfo(lcMonitor, "dernière connexion : de %s à %s, durée %s", qUtf8Printable(r.label21),
           qUtf8Printable(r.label22), qUtf8Printable(Frame6->duration()));
    return r.recoveryMark;
}

void MainWindowMonitor::askRecovery() {
    const auto read = StateFile(m_apppath).read();
    if (!read.ok()) {
        m_services.dialogs.inform(errorNumber(read.error().code));
        return;
    }
    const RecoveryQuestion q = recoveryQuestion(read.value());
    qCInfo(lcMonitor, "question : %s", qUtf8Printable(q.text));
    if (m_services.dialogs.askYesNo(q.text, QString())) {
        EntryFrame& entry = m_window.entry();
        entry.setDuration(q.hours, q.minutes, entry.Text1[2]->text());
        entry.selectPlanByData(q.plan);
        m_window.showInState(m_window.etatfen());
        premplan(m_window);
        normplan(m_window);
        entry.showInFront();
        entry.Command2->hide();
    }
    m_window.showInState(m_window.etatfen());
    QCoreApplication::processEvents();
}

void MainWindowMonitor::resumeAwaitedConnection() {
    m_window.state().nonenreg = 1;
    setPlanMenuEnabled(false);
    hideFiltersAndTariffBar();
    showEntryPanel();
    const CalcultpsResult c = calcultps(m_apppath, false);
    if (c.error) {
        m_services.dialogs.inform(errorNumber(c.error.code));
    }
    applyCalcultps(c);
    showTips();
    showRecordButton();
}

// ---- Every tick ----

QDate MainWindowMonitor::dayShown() const {
    return m_window.m_dayShown;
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
    return m_window.associations().panelShown();
}

void MainWindowMonitor::verifassoc() {
    emit associationCheckDue();
}

bool MainWindowMonitor::tariffBarShown() const {
    return m_window.tariffBarShown();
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

void MainWindowMonitor::setCaption(const QString& caption) {
    m_window.setWindowTitle(caption);
}

void MainWindowMonitor::raiseStrip() {
    Frame6->raise();
}

void MainWindowMonitor::blinkPlan(int line, bool on) {
    const PlanLinesFrame::PlanLine& l = m_window.planLines().line(line);
    // The running connection's segment blinks once it is shown, the bar before.
    const bool segment = !l.Label17->isHidden();
    QWidget* target = segment ? l.Label17 : l.Label16;
    const QColor colour = !on       ? m_window.palette().color(QPalette::Window)
                          : segment ? fromBgr(kBlue)
                                    : fromBgr(colour::kDarkRed);
    setBackground(target, colour);
}

void MainWindowMonitor::debifor(const QString& minutes, const QString& hours) {
    const bool hidden = m_window.hiddenFromUser();
    const int L = m_window.state().forcours - 1;
    const ActivePlans& active = m_window.planLines().activePlans();
    if (L < 0 || L >= static_cast<int>(active.lines.size())) {
        return;
    }
    // Without the minutes left from the last history build the line is left as
    // it is: there is nothing to count the elapsed time from.
    if (L >= m_window.m_list1.size()) {
        return;
    }
    const std::optional<int> before = list1Minutes(m_window.m_list1.at(L));
    if (!before) {
        return;
    }
    const ActivePlans::Line& plan = active.lines[static_cast<std::size_t>(L)];
    const PlanLinesFrame::PlanLine& first = m_window.planLines().line(0);
    const PlanLinesFrame::PlanLine& l = m_window.planLines().line(L);
    const Twips& twips = m_window.m_twips;

    DebitInput in;
    in.minutesBefore = *before;
    in.elapsedMinutes = minutes.toInt();
    in.elapsedHours = hours.toInt();
    in.planHours = plan.heuresfor;
    in.name = plan.nomfor;
    in.resetDay = active.resetDay(plan.rangfor);
    in.label9Width = twips.width(first.Label9);
    const DebitDisplay d = horodial::debifor(in);

    // The plan label lies over its bar and lets it show through: a used-up or
    // exceeded plan reads white on the dark red bar.
    l.Label9->setText(d.caption);
    setForeground(l.Label9, d.whiteText ? Qt::white : Qt::black);
    setBackground(l.Label16, fromBgr(d.barColour));
    twips.setWidth(l.Label16, static_cast<int>(d.barWidth));
    l.Label17->setVisible(d.segmentVisible);
    if (d.segmentWidth) {
        setBackground(l.Label17, fromBgr(d.segmentColour));
        l.Label17->setGeometry(l.Label16->x() + l.Label16->width(), l.Label16->y(),
                               twips.px(static_cast<int>(*d.segmentWidth)), l.Label16->height());
    }
    if (d.resetDayText) {
        l.Label69->setText(*d.resetDayText);
    }
    m_window.planLines().showRunning(L, in.elapsedMinutes + 60 * in.elapsedHours);
    m_window.notifyDayShares();
    // The warnings reach a user who does not see the window before its boxes wait for them.
    m_window.notifications().liveDebit(plan.numfor, in.resetDay, d, hidden);
    if (d.bringToFront) {
        premplan(m_window);
    }
    for (const QString& message : d.messages) {
        m_services.dialogs.inform(message);
    }
}

void MainWindowMonitor::setPlanMenuEnabled(bool enabled) {
    m_window.nvfai->setEnabled(enabled);
}

// ---- At the end of a connection ----

bool MainWindowMonitor::entryPanelShown() const {
    return m_window.entryShown();
}

void MainWindowMonitor::leaveEntry() {
    EntryFrame& entry = m_window.entry();
    // The change in progress is given up first: "Fermer" then asks nothing about it.
    entry.dropModification();
    entry.Command10_Click();
    entry.Command1->show();
    entry.Command14->hide();
}

int MainWindowMonitor::listedPlans() const {
    return m_window.entry().label77();
}

void MainWindowMonitor::openPlanWindow() {
    m_window.nvfai_Click();
}

void MainWindowMonitor::hideFilterHeadings() {
    m_window.history().showFilters(false);
}

void MainWindowMonitor::showEntryPanel() {
    m_window.entry().showInFront();
}

void MainWindowMonitor::setEntryDate(const QDate& day) {
    m_window.entry().setToday(day);
}

int MainWindowMonitor::defaultPlanPosition() const {
    return m_window.entry().label76();
}

void MainWindowMonitor::selectPlanItem(int index) {
    m_window.entry().selectPlanAt(index);
}

void MainWindowMonitor::hideFiltersAndTariffBar() {
    m_window.history().showFilters(false);
    m_window.hideTariffBar();
}

void MainWindowMonitor::applyCalcultps(const CalcultpsResult& result) {
    Frame6->setStart(result.label21);
    Frame6->setEnd(result.label22);
    if (!result.ended) {
        return;
    }
    EntryFrame& entry = m_window.entry();
    entry.setDuration(result.text1[0], result.text1[1], result.text1[2]);
    entry.showInFront();
    qCInfo(lcMonitor, "panneau de saisie : %s h %s mn %s sec", qUtf8Printable(result.text1[0]),
           qUtf8Printable(result.text1[1]), qUtf8Printable(result.text1[2]));
    if (result.selectOnlyPlan) {
        entry.selectPlanAt(0);
    }
}

void MainWindowMonitor::bringWindowUp() {
    m_hiddenAtEnd = m_window.hiddenFromUser();
    m_window.showInState(m_window.etatfen());
    premplan(m_window);
    normplan(m_window);
    m_window.activateWindow();
    QCoreApplication::processEvents();
}

void MainWindowMonitor::showTips() {
    m_window.history().showList(false);
    m_window.Frame5->setVisible(true);
}

void MainWindowMonitor::showRecordButton() {
    m_window.entry().Command1->show();
}

void MainWindowMonitor::choosePlan(int plan) {
    EntryFrame& entry = m_window.entry();
    entry.setLabel2(plan);
    entry.selectPlanByData(plan);
}

void MainWindowMonitor::pressRecord() {
    m_window.entry().Command1_Click();
}

void MainWindowMonitor::showNotice() {
    // At the entry panel's place and under it: seen once the recording closed the panel.
    const EntryFrame& entry = m_window.entry();
    Frame12->setGeometry(entry.geometry());
    Frame12->setVisible(true);
    Frame12->stackUnder(&m_window.entry());
    qCInfo(lcMonitor, "avis : %s", qUtf8Printable(Frame12->plan()));
    m_hiddenAtEnd = false;
}

void MainWindowMonitor::connectionRecorded(const QString& duration, const QString& plan) {
    m_window.notifications().recorded(duration, plan, m_hiddenAtEnd);
    m_hiddenAtEnd = false;
}

} // namespace horodial
