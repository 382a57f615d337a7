#pragma once

#include "store/StateFile.h"
#include "store/StoreError.h"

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
    StoreError error;
};
StartupReading readLastConnection(const QString& apppath);

// The question asked at start-up about a connection that was cut off, and what a
// Yes puts into the entry panel.
struct RecoveryQuestion {
    QString text;
    QString hours;   // for the hours field
    QString minutes; // for the minutes field
    int plan = 0;    // plan to choose in the panel's list
};
RecoveryQuestion recoveryQuestion(const StateFile::State& state);

} // namespace horodial
