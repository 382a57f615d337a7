#include "monitor/MonitorTick.h"

#include "monitor/LastConnection.h"
#include "monitor/MonitorLog.h"
#include "monitor/MonitorWindow.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/DialupService.h"
#include "shared/MainState.h"
#include "shared/Product.h"
#include "shared/TimeText.h"
#include "shared/VolumeText.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QTimeZone>

#include <new>

#include <limits>

namespace horodial {

Q_LOGGING_CATEGORY(lcMonitor, "horodial.monitor", QtWarningMsg)

namespace {

// How often the connection's interface is asked again while it is not known or
// cannot be read.
constexpr qint64 kInterfaceAskMs = 5000;

// How long today's date is trusted without working out the local time again.
constexpr qint64 kTodayTrustedMs = 60 * 1000;

// The first instant of a day, in the time representation of `like`: days of
// 23 or 25 hours and a midnight that does not exist are the time zone's business.
QDateTime startOfDay(const QDate& day, const QDateTime& like) {
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return day.startOfDay(like.timeZone());
    case Qt::OffsetFromUTC:
        return day.startOfDay(Qt::OffsetFromUTC, like.offsetFromUtc());
    default:
        return day.startOfDay(like.timeSpec());
    }
}

QString timeText(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString outOfMemoryText() {
    return QStringLiteral("Attention, un programme est entré en conflit avec le système. Ceci "
                          "provoque des perturbations et affecte Horodial.");
}

} // namespace

MonitorTick::MonitorTick(MainState& state, Clock& clock, DialupService& dialup, Dialogs& dialogs,
                         MonitorWindow& window, QString apppath)
    : m_state(state), m_clock(clock), m_dialup(dialup), m_dialogs(dialogs), m_strip(window),
      m_lines(window), m_entry(window), m_screen(window), m_apppath(std::move(apppath)),
      m_conn(clock, m_apppath) {}

void MonitorTick::fail(const StoreError& error) {
    if (error) {
        m_dialogs.inform(QString::number(error.code) + QStringLiteral("  ") + error.text);
    }
}

void MonitorTick::showPictures() {
    if (!(m_pictures == m_picturesShown)) {
        m_picturesShown = m_pictures;
        m_strip.showPictures(m_pictures);
    }
}

QDate MonitorTick::today() {
    const qint64 ms = m_clock.msecsSinceEpoch();
    if (m_today.isValid() && ms >= m_todayStartMs && ms < m_todayEndMs &&
        ms >= m_todayWorkedOutMs && ms - m_todayWorkedOutMs < kTodayTrustedMs) {
        return m_today;
    }
    const QDateTime now = m_clock.now();
    const QDate day = now.date();
    const QDateTime start = startOfDay(day, now);
    const QDateTime end = startOfDay(day.addDays(1), now);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    if (start.isValid() && end.isValid() && nowMs >= start.toMSecsSinceEpoch() &&
        nowMs < end.toMSecsSinceEpoch()) {
        m_today = day;
        m_todayStartMs = start.toMSecsSinceEpoch();
        m_todayEndMs = end.toMSecsSinceEpoch();
        m_todayWorkedOutMs = nowMs;
    } else {
        m_today = QDate();
    }
    return day;
}

void MonitorTick::tick() {
    try {
        // The days-left line turns over at midnight.
        if (m_lines.dayShown() != today()) {
            m_lines.defidate();
        }
        // The notice of an automatic recording stays five ticks.
        if (m_state.autoenreg == 1) {
            ++m_cptnotif;
            if (m_cptnotif >= 5) {
                m_cptnotif = 0;
                m_state.autoenreg = 0;
                m_strip.hideNotice();
            }
        }
        if (m_dialup.isConnected()) {
            m_dropSeen = false;
            connectedTick();
        } else if (m_state.enconex == 1) {
            if (!m_dropSeen) {
                // Seen down once: the end if the next tick sees it down too.
                m_dropSeen = true;
                m_dropMonotonic = m_clock.monotonicMsecs();
                return;
            }
            m_dropSeen = false;
            fallingEdge(m_conn.elapsedAt(m_dropMonotonic));
        }
    } catch (const std::bad_alloc&) {
        m_dialogs.inform(outOfMemoryText());
    }
}

void MonitorTick::countTraffic() {
    std::optional<TrafficCount::Reading> reading;
    if (!m_interface.isEmpty()) {
        reading = m_dialup.counters(m_interface);
    }
    if (!reading) {
        // Not known yet, or gone: the service is asked again, at most every
        // few seconds (a NetworkManager device may take its interface late).
        const qint64 now = m_clock.monotonicMsecs();
        if (now - m_interfaceAskedMs < kInterfaceAskMs) {
            return;
        }
        m_interfaceAskedMs = now;
        const QString asked = m_dialup.activeConnection().interfaceName;
        if (asked.isEmpty()) {
            return;
        }
        m_interface = asked;
        reading = m_dialup.counters(m_interface);
    }
    const qint64 now = m_clock.monotonicMsecs();
    const qint64 interval = now - std::exchange(m_lastReadingMs, now);
    const bool grew = m_traffic.add(m_interface, reading);
    showTraffic(grew, interval);
    if (!grew) {
        return;
    }
    // Kept at once, so that the program killed loses at most this second's
    // bytes. A write that fails here is not shown each second: the minute's
    // write of the same record reports it.
    m_conn.setVolume(m_traffic.received(), m_traffic.sent());
    (void)m_conn.saveVolume();
}

void MonitorTick::showTraffic(bool grew, qint64 intervalMs) {
    if (!m_traffic.counting() || (!grew && m_trafficShown && !m_rateShown)) {
        return;
    }
    const TrafficCount::Reading step = m_traffic.lastStep();
    const double seconds = intervalMs > 0 ? intervalMs / 1000.0 : 1.0;
    m_strip.showVolume(runningVolumeText(m_traffic.received(), m_traffic.sent()),
                       ratesText(m_traffic.received(), m_traffic.sent(), step.received / seconds,
                                 step.sent / seconds));
    m_trafficShown = true;
    m_rateShown = grew;
}

bool MonitorTick::overSince(quint32 sequence) const {
    return m_state.enconex != 1 || m_conn.sequence() != sequence;
}

void MonitorTick::connectionSettled(bool recorded) {
    const quint32 sequence = std::exchange(m_awaitedSequence, 0);
    fail(m_conn.settle(sequence, recorded));
}

void MonitorTick::risingEdge() {
    using P = StripPictures;
    // The start is taken first, before anything that may ask the user: a
    // connection is timed from the tick that saw it come up.
    m_state.enconex = 1;
    m_hfin = QTime();
    m_lastMinute = -1;
    m_dropSeen = false;
    const StoreError written = m_conn.start();
    // The counting starts from the interface's counters as they stand now.
    m_traffic.begin();
    m_interface.clear();
    m_strip.showVolume(QString(), QString());
    m_trafficShown = false;
    m_rateShown = false;
    m_interfaceAskedMs = std::numeric_limits<qint64>::min() / 2;
    countTraffic();
    m_pictures.show(P::Image2);
    m_strip.setConnectedMarker(true);
    m_strip.showStart(timeText(hdebut()));
    qCInfo(lcMonitor, "connexion établie à %s", qUtf8Printable(timeText(hdebut())));
    fail(written);
    if (!m_screen.tariffBarShown()) {
        m_pictures.raise(P::Image1);
        m_pictures.hide(P::Image2);
    }
    showPictures();
}

void MonitorTick::connectedTick() {
    using P = StripPictures;
    if (m_state.enconex != 1) {
        risingEdge();
    } else {
        countTraffic();
    }
    const quint32 sequence = m_conn.sequence();

    // The connection's plan, once a connection: set first, so that a tick run
    // while the check asks its question does not ask again.
    if (m_assocvue == 0) {
        m_assocvue = 1;
        if (!m_screen.associationPanelShown()) {
            m_screen.verifassoc();
            if (overSince(sequence)) {
                return;
            }
        }
    }

    // The connected pictures in turn.
    m_pictures.hide(P::Image2);
    ++m_clign;
    if (m_clign > 1) {
        m_pictures.show(P::Image1);
        m_pictures.raise(P::Image1);
    } else {
        m_pictures.hide(P::Image1);
    }
    showPictures();
    m_screen.letEventsRun();
    if (m_clign > 1) {
        m_clign = 0;
    }
    if (overSince(sequence)) {
        return;
    }

    if (!m_screen.tariffBarShown()) {
        m_strip.raiseStrip();
        if (m_clign != 0) {
            m_pictures.raise(P::Image3);
        }
        showPictures();
    }
    m_strip.showEnd(QStringLiteral(" En cours"));

    const qint64 elapsed = m_conn.elapsedNow();
    const QString elapsedText = RunningConnection::durationText(elapsed);
    m_strip.showDuration(elapsedText);
    m_strip.setCaption(elapsedText + QStringLiteral(" - Horodial -"));
    const QString hours = zero(static_cast<int>(elapsed / 3600));
    const QString minutes = zero(static_cast<int>(elapsed / 60 % 60));

    // Once a minute the duration so far is kept; the first tick of each elapsed
    // minute does it, so that no minute is missed or counted twice whatever the
    // ticks' pace (and a tick run inside another sees the minute done).
    const bool newMinute = elapsed / 60 != m_lastMinute;
    m_lastMinute = elapsed / 60;
    const bool planLine = m_state.forcours >= 1 && m_state.forcours <= 6;
    const bool debit = planLine && (newMinute || m_state.redebit == 1);
    if (debit) {
        m_state.redebit = 0;
    }
    if (newMinute || debit) {
        // Kept before the plan line, whose warnings may wait for the user.
        fail(m_conn.saveMinute(elapsed, m_state.currentPlan, debit));
    }

    if (planLine) {
        const int line = m_state.forcours - 1;
        ++m_clignfor;
        if (m_clignfor >= 3) {
            m_lines.blinkPlan(line, true);
            m_clignfor = 0;
        } else {
            m_lines.blinkPlan(line, false);
        }
        if (debit) {
            m_lines.debifor(minutes, hours, qint64(m_traffic.received() + m_traffic.sent()));
            if (overSince(sequence)) {
                return;
            }
        }
    }

    // Plans cannot be edited while a connection runs or waits to be recorded.
    m_screen.setPlanMenuEnabled(false);
}

void MonitorTick::fallingEdge(qint64 seconds) {
    using P = StripPictures;
    // The monitor is idle again before anything below asks the user: a tick run
    // meanwhile does not end the connection a second time. The next connection
    // gets its own association check.
    m_state.enconex = 0;
    m_assocvue = 0;
    const StoreError written = m_conn.end(seconds, m_state.currentPlan);
    // What this edge works with, kept here: a tick run inside a box below may
    // already time the next connection.
    const quint32 sequence = m_conn.sequence();
    const QDateTime startLocal = m_conn.startLocal();
    // The bytes carried go with the connection to its recording, when they were counted.
    const std::optional<TrafficVolume> volume =
        m_traffic.counting()
            ? std::optional<TrafficVolume>({m_traffic.received(), m_traffic.sent()})
            : std::nullopt;
    m_strip.showVolume(QString(), QString());
    const QTime hfin = m_conn.endLocal().time();
    m_hfin = hfin;
    qCInfo(lcMonitor, "connexion terminée à %s", qUtf8Printable(timeText(hfin)));

    // A record being entered or changed is left; "Fermer" asks about an earlier
    // connection that still waits.
    if (m_entry.entryPanelShown()) {
        m_state.enmodif = 0;
        m_entry.leaveEntry();
    }
    // Without any plan the connection cannot be recorded: the plan window opens
    // once the end is stored and the panel holds the duration.
    const bool noPlan = m_entry.listedPlans() == 0;

    m_strip.setConnectedMarker(false);
    m_screen.hideFilterHeadings();
    m_strip.setCaption(product::idleCaption());

    m_pictures.show(P::Image2);
    m_pictures.raise(P::Image2);
    showPictures();
    // The strip's duration is the measured one, as the entry panel's.
    m_strip.showDuration(RunningConnection::durationText(seconds));
    m_strip.showEnd(timeText(hfin));
    fail(written);

    m_screen.letEventsRun();
    m_entry.showEntryPanel();
    // The connection is recorded on the day it started, whatever date the panel
    // held (today's at start-up, or that of a record opened for change).
    m_entry.setEntryDate(startLocal.date());

    // The default plan, when there is one, is chosen first.
    const auto faidef = PlanFiles(m_apppath).readDefault();
    fail(faidef.ok() ? StoreError() : faidef.error());
    int index = 0;
    if (faidef.valueOr(0) != 0 && m_entry.defaultPlanPosition() != 0) {
        index = m_entry.defaultPlanPosition() - 1;
    }
    m_entry.selectPlanItem(index);

    m_screen.hideFiltersAndTariffBar();
    // The panel takes the duration measured here, never one read back from a
    // file that may not have been written.
    const CalcultpsResult duration =
        measuredCalcultps(m_apppath, {timeText(startLocal.time()), timeText(hfin), seconds}, false);
    fail(duration.error);
    m_entry.applyCalcultps(duration);
    m_screen.bringWindowUp();
    m_screen.showTips();

    m_state.nonenreg = 1;
    m_awaitedSequence = sequence;
    m_entry.awaitVolume(volume);
    m_pictures.show(P::Image2);
    showPictures();
    m_entry.showRecordButton();

    if (noPlan) {
        m_screen.openPlanWindow();
        return;
    }

    // The automatic recording with the connection's plan; without one the
    // recording asks for it and the panel stays open.
    m_entry.choosePlan(m_state.currentPlan);
    m_state.autoenreg = 1;
    m_entry.pressRecord();
    m_strip.showNotice();
    m_strip.raiseStrip();
}

} // namespace horodial
