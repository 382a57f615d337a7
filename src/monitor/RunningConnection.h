#pragma once

#include "store/ConnectionStateFile.h"
#include "store/StateFile.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QString>

namespace horodial {

class Clock;

// The connection the monitor times, measured and kept on disk. Its duration is
// counted on the clock's monotonic reading, never from the clock face, so a
// change to or from summer time, a clock set back or forward, or a day's turn
// changes nothing; its start is kept as an instant. Each change is written to
// our own record (connexion.etat) first, then to temp.don whole, with the
// times of day temp.don has always held; the connection's identity, measured
// duration, plan and whether it has been recorded live in our record.
class RunningConnection {
  public:
    RunningConnection(Clock& clock, QString apppath);

    // Rising edge: a new connection, every field of the running state reset.
    // Returns the first write that failed.
    StoreError start();
    // Whole seconds from the start to the monotonic reading `monotonicMs`
    // (rounded to the nearest: ticks come about a second apart, never exactly).
    qint64 elapsedAt(qint64 monotonicMs) const;
    qint64 elapsedNow() const;

    // Once a minute of the connection: the duration so far and the plan in our
    // record; with `debit`, also the elapsed minutes and hours, the plan and the
    // minute mark in temp.don (an associated connection).
    StoreError saveMinute(qint64 elapsed, int plan, bool debit);

    // The bytes received and sent so far, kept in our record at its next write.
    void setVolume(quint64 received, quint64 sent) {
        m_record.bytesReceived = received;
        m_record.bytesSent = sent;
    }
    // The volume of the last second: our record alone, written as it stands
    // without waiting for the disk. The program killed loses nothing written
    // here; a power cut loses at most what came since the last minute's write,
    // which puts it on disk, as it does the duration.
    StoreError saveVolume() {
        return ConnectionStateFile(m_apppath).write(m_record, ConnectionStateFile::Sync::No);
    }
    quint64 bytesReceived() const { return m_record.bytesReceived; }
    quint64 bytesSent() const { return m_record.bytesSent; }

    // Falling edge: the connection ended after `seconds`. Our record takes the
    // end, the duration, the plan and the log's count; temp.don the end and the
    // duration. Whatever fails, the values measured here stay the ones to use.
    StoreError end(qint64 seconds, int plan);

    // The ended connection was recorded, or the user gave it up. Written only
    // while our record still holds that connection.
    StoreError settle(quint32 sequence, bool recorded);

    quint32 sequence() const { return m_record.sequence; }
    // The start and the end as the clock face showed them then, to the second.
    QDateTime startLocal() const { return m_startLocal; }
    QDateTime endLocal() const { return m_endLocal; }
    qint64 durationSeconds() const { return m_record.durationSeconds; }

    // The same instant on the clock face, as `like` shows time (its zone).
    static QDateTime onClockFace(qint64 utcMs, const QDateTime& like);
    // hh:mm:ss of a duration; the hours may pass 24.
    static QString durationText(qint64 seconds);

  private:
    // Our record, then temp.don with `fields`; the first failure is returned,
    // and temp.don is written even when our record could not be.
    StoreError writeBoth(const std::vector<StateFile::Write>& fields);

    Clock& m_clock;
    QString m_apppath;
    qint64 m_startMonotonic = 0;
    QDateTime m_startLocal;
    QDateTime m_endLocal;
    ConnectionStateFile::Record m_record;
};

} // namespace horodial
