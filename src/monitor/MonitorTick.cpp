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
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QTimeZone>

#include <new>

namespace horodial {

Q_LOGGING_CATEGORY(lcMonitor, "horodial.monitor", QtWarningMsg)

namespace {

constexpr int kSecondsPerDay = 24 * 3600;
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

// A time of day to the second, as the tick keeps and stores it.
QTime wholeSeconds(const QTime& t) {
    return QTime(t.hour(), t.minute(), t.second());
}

QString timeText(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString secondsText(int seconds) {
    return zero(seconds / 3600) + QLatin1Char(':') + zero(seconds / 60 % 60) + QLatin1Char(':') +
           zero(seconds % 60);
}

QString outOfMemoryText() {
    return QStringLiteral("Attention, un programme est entré en conflit avec le système. Ceci "
                          "provoque des perturbations et affecte Horodial.");
}

} // namespace

MonitorTick::MonitorTick(MainState& state, Clock& clock, DialupService& dialup, Dialogs& dialogs,
                         MonitorWindow& window, QString apppath)
    : m_state(state), m_clock(clock), m_dialup(dialup), m_dialogs(dialogs), m_strip(window),
      m_lines(window), m_entry(window), m_screen(window), m_apppath(std::move(apppath)) {}

QString MonitorTick::elapsedText(const QTime& start, const QTime& now) {
    if (now.hour() < start.hour()) {
        return tratemp(timeText(now), timeText(start));
    }
    int seconds = start.secsTo(now);
    if (seconds < 0) {
        // Same hour a day later: the time of day turned round once.
        seconds += kSecondsPerDay;
    }
    return secondsText(seconds);
}

QString MonitorTick::differenceText(const QTime& start, const QTime& now) {
    // A time of day before the start gives a negative difference, stored by the
    // time of day of its size (the midnight correction replaces it).
    const int seconds = start.secsTo(now);
    return secondsText(seconds < 0 ? -seconds : seconds);
}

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
            connectedTick();
        } else if (m_state.enconex == 1) {
            fallingEdge();
        }
    } catch (const std::bad_alloc&) {
        m_dialogs.inform(outOfMemoryText());
    }
}

void MonitorTick::connectedTick() {
    using P = StripPictures;
    // The connection's plan, once a connection: set first, so that a tick run
    // while the check asks its question does not ask again.
    if (m_assocvue == 0) {
        m_assocvue = 1;
        if (!m_screen.associationPanelShown()) {
            m_screen.verifassoc();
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

    // Rising edge: the start is kept in temp.don; the end and the duration read 0
    // until the connection ends, so that a crash leaves a connection "running".
    if (m_state.enconex != 1) {
        m_pictures.show(P::Image2);
        m_strip.setConnectedMarker(true);
        const QDateTime now = m_clock.now();
        m_hdebut = wholeSeconds(now.time());
        m_startDay = now.date();
        m_hfin = QTime();
        m_state.enconex = 1;
        m_strip.showStart(timeText(m_hdebut));
        qCInfo(lcMonitor, "connexion établie à %s", qUtf8Printable(timeText(m_hdebut)));
        fail(StateFile(m_apppath).write({
            {StateFile::Start, StoredValue::timeOfDay(m_hdebut)},
            {StateFile::End, StoredValue::integer(0)},
            {StateFile::Duration, StoredValue::integer(0)},
        }));
        if (!m_screen.tariffBarShown()) {
            m_pictures.raise(P::Image1);
            m_pictures.hide(P::Image2);
        }
        showPictures();
    }

    if (!m_screen.tariffBarShown()) {
        m_strip.raiseStrip();
        if (m_clign != 0) {
            m_pictures.raise(P::Image3);
        }
        showPictures();
    }
    m_strip.showEnd(QStringLiteral(" En cours"));

    const QString elapsed = elapsedText(m_hdebut, wholeSeconds(m_clock.timeOfDay()));
    m_strip.showDuration(elapsed);
    m_strip.setCaption(elapsed + QStringLiteral(" - Horodial -"));
    const QString hours = elapsed.mid(0, 2);
    const QString minutes = elapsed.mid(3, 2);
    const QString seconds = elapsed.mid(6, 2);

    if (m_state.forcours >= 1 && m_state.forcours <= 6) {
        const int line = m_state.forcours - 1;
        ++m_clignfor;
        if (m_clignfor >= 3) {
            m_lines.blinkPlan(line, true);
            m_clignfor = 0;
        } else {
            m_lines.blinkPlan(line, false);
        }
        // The minute debit. temp.don is written before the plan line, whose
        // warnings may wait for the user: the minute is kept whatever happens.
        if (seconds == QLatin1String("00") || m_state.redebit == 1) {
            m_state.redebit = 0;
            fail(StateFile(m_apppath).write({
                {StateFile::Minutes, StoredValue::text(minutes)},
                {StateFile::Hours, StoredValue::text(hours)},
                {StateFile::Plan, StoredValue::integer(static_cast<qint16>(m_state.currentPlan))},
                {StateFile::Mark, StoredValue::integer(1)},
            }));
            m_lines.debifor(minutes, hours);
        }
    }

    // Plans cannot be edited while a connection runs or waits to be recorded.
    m_screen.setPlanMenuEnabled(false);
}

void MonitorTick::fallingEdge() {
    using P = StripPictures;
    // The end is the moment the probe saw it, and the monitor is idle again before
    // anything below asks the user: a tick run meanwhile does not end the
    // connection a second time. The next connection gets its own association check.
    m_hfin = wholeSeconds(m_clock.timeOfDay());
    m_state.enconex = 0;
    m_assocvue = 0;
    qCInfo(lcMonitor, "connexion terminée à %s", qUtf8Printable(timeText(m_hfin)));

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
    m_strip.showEnd(timeText(m_hfin));

    fail(StateFile(m_apppath).write({
        {StateFile::Start, StoredValue::timeOfDay(m_hdebut)},
        {StateFile::End, StoredValue::timeOfDay(m_hfin)},
        {StateFile::Duration, StoredValue::text(differenceText(m_hdebut, m_hfin))},
    }));

    m_screen.letEventsRun();
    m_entry.showEntryPanel();
    // The connection is recorded on the day it started, whatever date the panel
    // held (today's at start-up, or that of a record opened for change).
    m_entry.setEntryDate(m_startDay);

    // The default plan, when there is one, is chosen first.
    const auto faidef = PlanFiles(m_apppath).readDefault();
    fail(faidef.ok() ? StoreError() : faidef.error());
    int index = 0;
    if (faidef.valueOr(0) != 0 && m_entry.defaultPlanPosition() != 0) {
        index = m_entry.defaultPlanPosition() - 1;
    }
    m_entry.selectPlanItem(index);

    m_screen.hideFiltersAndTariffBar();
    const CalcultpsResult duration = calcultps(m_apppath, false);
    fail(duration.error);
    m_entry.applyCalcultps(duration);
    m_screen.bringWindowUp();
    m_screen.showTips();

    m_state.nonenreg = 1;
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
