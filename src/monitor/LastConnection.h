#pragma once

#include "store/ConnectionStateFile.h"
#include "store/StateFile.h"
#include "store/StoreError.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

namespace horodial {

// The last connection as the connection state file temp.don keeps it: what the
// strip and the entry panel show of it, at the end of a connection and at start-up.

// Text of a stored time, count or text as the strip shows it ("" when empty).
QString storedText(const StoredValue& value);

// calcultps: the start and end of the last connection for the strip and, when it
// ended, its duration for the entry panel's fields. A connection that crossed
// midnight has its duration rewritten at position 45.
struct CalcultpsResult {
    QString label21; // start
    QString label22; // end, or "Fin anormale" when the end was never written
    bool ended = false;
    std::array<QString, 3> text1; // hours, minutes, seconds, two digits each (when ended)
    bool crossedMidnight = false;
    bool showEntryPanel = false; // when ended: the panel opens in front
    bool selectOnlyPlan = false; // fai.don counts exactly one plan: choose the panel's first
    StoreError error;            // the first read or write that failed
};
// fromStartup: run on behalf of the start-up reading, which needs nothing past
// the panel (the plan choice is left alone).
CalcultpsResult calcultps(const QString& apppath, bool fromStartup);

// A connection whose duration was measured: its start and end as the clock face
// showed them, and its duration in seconds.
struct MeasuredConnection {
    QString start; // hh:mm:ss
    QString end;   // hh:mm:ss
    qint64 seconds = 0;
};
// calcultps for a measured connection: the same results, the duration taken
// as measured (nothing is read from or written to temp.don).
CalcultpsResult measuredCalcultps(const QString& apppath, const MeasuredConnection& connection,
                                  bool fromStartup);

// The start-up's reading of temp.don: the strip's texts and whether a connection
// was cut off after at least one minute debit (the recovery mark).
struct StartupReading {
    StateFile::State state;
    QString label21;
    QString label22;         // "Problème", the end, or the end past 24:00 after midnight
    QString label23;         // the duration, when the connection ended
    bool hasLabel23 = false; // otherwise the duration label keeps its text
    bool recoveryMark = false;
    bool runCalcultps = false; // the connection crossed midnight: calcultps fills the panel
    // Our own record of the connection, when there is one that goes with temp.don.
    std::optional<ConnectionStateFile::Record> measured;
    MeasuredConnection measuredTimes; // with `measured`: its times on the clock face
    QDate measuredDay;                // with `measured`: the day it started
    // With `measured`: it ended and the log has gained a record since, so it
    // was recorded; the record is to be marked so.
    bool recordedSince = false;
    StoreError error;
};
// `now` gives the clock face (its time zone) on which instants are shown.
StartupReading readLastConnection(const QString& apppath, const QDateTime& now);

// The question asked at start-up about a connection that was cut off, and what a
// Yes puts into the entry panel.
struct RecoveryQuestion {
    QString text;
    QString hours;   // for the hours field
    QString minutes; // for the minutes field
    QString seconds; // for the seconds field; empty: the field keeps its text
    QDate day;       // for the date fields; invalid: they keep theirs
    int plan = 0;    // plan to choose in the panel's list
};
RecoveryQuestion recoveryQuestion(const StartupReading& reading);

// The answer to the recovery question, kept so that it is asked once: temp.don's
// minute mark goes to 0, and our record, while it still holds the connection
// offered, becomes given up (No) or ended and waiting for the recording (Yes,
// with the log's count now, so that a recording made before a crash is seen).
StoreError keepRecoveryAnswer(const QString& apppath, const StartupReading& reading, bool yes);

} // namespace horodial
