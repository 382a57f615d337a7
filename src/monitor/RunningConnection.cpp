#include "monitor/RunningConnection.h"

#include "platform/Clock.h"
#include "shared/TimeText.h"
#include "store/LogFile.h"

#include <cmath>

namespace horodial {

namespace {

QTime wholeSeconds(const QTime& t) {
    return QTime(t.hour(), t.minute(), t.second());
}

// The end as temp.don stores it. A time of day of exactly 00:00:00 is the
// double 0, which readers take for an end never written: such an end is
// stored one second later.
StoredValue storedEnd(const QTime& t) {
    return StoredValue::timeOfDay(t == QTime(0, 0, 0) ? QTime(0, 0, 1) : t);
}

} // namespace

RunningConnection::RunningConnection(Clock& clock, QString apppath)
    : m_clock(clock), m_apppath(std::move(apppath)) {}

QDateTime RunningConnection::onClockFace(qint64 utcMs, const QDateTime& like) {
    QDateTime t = like;
    t.setMSecsSinceEpoch(utcMs);
    return t;
}

QString RunningConnection::durationText(qint64 seconds) {
    const qint64 s = std::max<qint64>(seconds, 0);
    return zero(static_cast<int>(s / 3600)) + QLatin1Char(':') +
           zero(static_cast<int>(s / 60 % 60)) + QLatin1Char(':') + zero(static_cast<int>(s % 60));
}

qint64 RunningConnection::elapsedAt(qint64 monotonicMs) const {
    const qint64 ms = monotonicMs - m_startMonotonic;
    return ms <= 0 ? 0 : (ms + 500) / 1000;
}

qint64 RunningConnection::elapsedNow() const {
    return elapsedAt(m_clock.monotonicMsecs());
}

StoreError RunningConnection::writeBoth(const std::vector<StateFile::Write>& fields) {
    const StoreError ours = ConnectionStateFile(m_apppath).write(m_record);
    const StoreError temp = StateFile(m_apppath).write(fields);
    return ours ? ours : temp;
}

StoreError RunningConnection::start() {
    m_startMonotonic = m_clock.monotonicMsecs();
    const QDateTime now = m_clock.now();
    m_startLocal = now.addMSecs(-now.time().msec());
    m_endLocal = QDateTime();

    // The sequence goes on from the last connection's; every other field starts afresh.
    const auto last = ConnectionStateFile(m_apppath).read();
    const quint32 lastSequence =
        last.ok() && last.value() ? last.value()->sequence : m_record.sequence;
    ConnectionStateFile::Record r;
    r.status = ConnectionStateFile::Status::Running;
    r.sequence = lastSequence + 1;
    r.startUtcMs = m_startLocal.toMSecsSinceEpoch();
    const StoredValue start = StoredValue::timeOfDay(wholeSeconds(m_startLocal.time()));
    r.tempStart = start.encode();
    m_record = r;
    // temp.don: running (end and duration 0), and no minute of an earlier
    // connection offered for recovery.
    StoreError e = last.ok() ? StoreError() : last.error();
    const StoreError written = writeBoth({
        {StateFile::Start, start},
        {StateFile::End, StoredValue::integer(0)},
        {StateFile::Duration, StoredValue::integer(0)},
        {StateFile::Mark, StoredValue::integer(0)},
    });
    return e ? e : written;
}

StoreError RunningConnection::saveMinute(qint64 elapsed, int plan, bool debit) {
    m_record.durationSeconds = static_cast<quint32>(elapsed);
    m_record.plan = static_cast<qint16>(plan);
    if (!debit) {
        return ConnectionStateFile(m_apppath).write(m_record);
    }
    return writeBoth({
        {StateFile::Minutes, StoredValue::text(zero(static_cast<int>(elapsed / 60 % 60)))},
        {StateFile::Hours, StoredValue::text(zero(static_cast<int>(elapsed / 3600)))},
        {StateFile::Plan, StoredValue::integer(static_cast<qint16>(plan))},
        {StateFile::Mark, StoredValue::integer(1)},
    });
}

StoreError RunningConnection::end(qint64 seconds, int plan) {
    m_record.status = ConnectionStateFile::Status::Ended;
    m_record.durationSeconds = static_cast<quint32>(seconds);
    m_record.endUtcMs = m_record.startUtcMs + seconds * 1000;
    m_record.plan = static_cast<qint16>(plan);
    const auto count = LogFile(m_apppath).readCount();
    m_record.logCount = count.ok() ? static_cast<qint16>(count.value()) : qint16(-1);
    // The end shown is the start plus the duration measured: the strip's
    // start, end and duration always agree.
    m_endLocal = onClockFace(m_record.endUtcMs, m_clock.now());
    const StoreError written = writeBoth({
        {StateFile::Start, StoredValue::timeOfDay(wholeSeconds(m_startLocal.time()))},
        {StateFile::End, storedEnd(wholeSeconds(m_endLocal.time()))},
        {StateFile::Duration, StoredValue::text(durationText(seconds))},
    });
    return count.ok() ? written : count.error();
}

StoreError RunningConnection::settle(quint32 sequence, bool recorded) {
    if (sequence == 0) {
        return {};
    }
    const auto status =
        recorded ? ConnectionStateFile::Status::Recorded : ConnectionStateFile::Status::Dismissed;
    ConnectionStateFile file(m_apppath);
    if (m_record.sequence == sequence) {
        // The connection measured here: its whole record, whatever the file
        // holds after a write that failed.
        m_record.status = status;
        return file.write(m_record);
    }
    // A connection of an earlier run: the file's record, while it still holds it.
    const auto stored = file.read();
    if (!stored.ok()) {
        return stored.error();
    }
    if (!stored.value() || stored.value()->sequence != sequence) {
        return {};
    }
    ConnectionStateFile::Record r = *stored.value();
    r.status = status;
    return file.write(r);
}

} // namespace horodial
