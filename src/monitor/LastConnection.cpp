/*
 * Turns the stored state of the last connection into the strip's texts, the entry panel's fields
 * and the start-up recovery question. calcultps reads temp.don's StateFile, while
 * measuredCalcultps takes a duration already measured; both produce the same CalcultpsResult.
 * readLastConnection prefers the ConnectionStateFile record when its tempStart matches temp.don's
 * start, and otherwise falls back on temp.don alone. recoveryQuestion builds on that reading.
 * keepRecoveryAnswer then writes the answer back to both files, changing each only while it still
 * holds the connection that was read.
 */
#include "monitor/LastConnection.h"

#include "shared/Align.h"
#include "shared/TimeText.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

namespace horodial {

QString storedText(const StoredValue& value) {
    return value.toTimeText();
}

CalcultpsResult calcultps(const QString& apppath, bool fromStartup) {
    CalcultpsResult r;
    StateFile file(apppath);
    // A failed read returns with only the error set, so ended stays false and applyCalcultps fills
    // no panel field.
    const auto read = file.read();
    if (!read.ok()) {
        r.error = read.error();
        return r;
    }
    const StateFile::State& s = read.value();
    r.label21 = storedText(s.start);
    r.label22 = storedText(s.end);
    // A zero end means the end was never written, so the else branch shows "Fin anormale" instead
    // of computing a duration.
    if (!s.end.equalsZero()) {
        r.ended = true;
        // connectionDuration works from the two texts and tells whether the end lies past
        // midnight; its hours, minutes and seconds become the three panel fields.
        const DurationResult d = connectionDuration(storedText(s.start), storedText(s.end));
        r.text1 = {zero(d.h), zero(d.m), zero(d.s)};
        r.crossedMidnight = d.crossedMidnight;
        if (d.crossedMidnight) {
            // The falling edge wrote the plain difference; across midnight it is
            // replaced by the duration counted through 24:00.
            r.error = file.write({{StateFile::Duration, StoredValue::text(d.text())}});
        }
        r.showEntryPanel = true;
        // The start-up caller skips the plan count for an ended connection, but an unended one
        // still reads the count even from start-up.
        if (fromStartup) {
            return r;
        }
    } else {
        r.label22 = QStringLiteral("Fin anormale");
    }
    // The count is read after the midnight rewrite, and its error is kept only when that write did
    // not fail, so the first failure wins.
    const auto count = PlanFiles(apppath).readCount();
    if (!count.ok()) {
        if (!r.error) {
            r.error = count.error();
        }
        return r;
    }
    // selectOnlyPlan is true for a count of exactly one; zero or several leave it false.
    r.selectOnlyPlan = count.value() == 1;
    return r;
}

namespace {

// The plan count's "exactly one plan: choose it".
void readOnlyPlan(const QString& apppath, CalcultpsResult& r) {
    // Same rule as the tail of calcultps: a count error is kept only when no error is set yet.
    const auto count = PlanFiles(apppath).readCount();
    if (!count.ok()) {
        if (!r.error) {
            r.error = count.error();
        }
        return;
    }
    r.selectOnlyPlan = count.value() == 1;
}

QString timeOnFace(qint64 utcMs, const QDateTime& now) {
    // Copying now before setting the instant keeps now's time zone, so the instant is shown on the
    // same clock face as the current time.
    QDateTime t = now;
    t.setMSecsSinceEpoch(utcMs);
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString strip23(int h, int m, int s) {
    return esp2(h) + QStringLiteral("h") + esp2(m) + QStringLiteral("'") + esp2(s) +
           QStringLiteral("''");
}

// The end after the start on the strip: an end earlier in the day is shown past 24:00.
bool shownPastMidnight(const QString& start, QString& end) {
    // Only hours are compared. Start 23:10:00 and end 01:05:00 give 1 < 23, so end becomes "25" +
    // ":05:00" = "25:05:00" and the function returns true. An end hour equal to or after the start
    // hour is left as is.
    const HMS s = splitTimeText(start);
    const HMS e = splitTimeText(end);
    if (e.h >= s.h) {
        return false;
    }
    end = QString::number(e.h + 24) + end.mid(2);
    return true;
}

} // namespace

CalcultpsResult measuredCalcultps(const QString& apppath, const MeasuredConnection& connection,
                                  bool fromStartup) {
    CalcultpsResult r;
    r.label21 = connection.start;
    r.label22 = connection.end;
    r.ended = true;
    // A negative measured duration counts as zero. For 3725 seconds the fields come from 3725 /
    // 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5.
    const qint64 s = std::max<qint64>(connection.seconds, 0);
    r.text1 = {zero(static_cast<int>(s / 3600)), zero(static_cast<int>(s / 60 % 60)),
               zero(static_cast<int>(s % 60))};
    // Midnight is judged by hours alone, as in shownPastMidnight, and unlike calcultps nothing is
    // written back to temp.don.
    r.crossedMidnight = splitTimeText(connection.end).h < splitTimeText(connection.start).h;
    r.showEntryPanel = true;
    // From start-up the plan count is skipped entirely here, whether or not the panel is filled.
    if (!fromStartup) {
        readOnlyPlan(apppath, r);
    }
    return r;
}

StartupReading readLastConnection(const QString& apppath, const QDateTime& now) {
    StartupReading r;
    const auto read = StateFile(apppath).read();
    // Without temp.don the record is never consulted.
    if (!read.ok()) {
        r.error = read.error();
        return r;
    }
    r.state = read.value();
    const StateFile::State& s = r.state;

    // Our own record, when it goes with this temp.don (the same start): the
    // connection as measured. Otherwise temp.don was left by another
    // installation and is read as it always was.
    const auto ours = ConnectionStateFile(apppath).read();
    // The record is used only when its read worked, a record exists, its status is not None and
    // its tempStart equals the first ten characters of temp.don's encoded start. A failed record
    // read falls back to temp.don without reporting an error.
    if (ours.ok() && ours.value() && ours.value()->status != ConnectionStateFile::Status::None &&
        ours.value()->tempStart == s.start.encode().left(10)) {
        ConnectionStateFile::Record c = *ours.value();
        if (c.status == ConnectionStateFile::Status::Running && !s.end.equalsZero()) {
            // temp.don went on to the end when our record could not: its
            // duration is the one measured then.
            const HMS d = splitTimeText(storedText(s.duration));
            // "01:02:05" gives 3600 + 120 + 5 = 3725 seconds, and the end is placed 3,725,000 ms
            // after the start. A logCount of -1 keeps recordedSince false below, so this
            // connection gets a recovery mark.
            c.durationSeconds = static_cast<quint32>(d.h * 3600 + d.m * 60 + d.s);
            c.endUtcMs = c.startUtcMs + qint64(c.durationSeconds) * 1000;
            c.status = ConnectionStateFile::Status::Ended;
            c.logCount = -1;
        }
        r.measured = c;
        // now is copied for its time zone; the start's day and time on that face feed the recovery
        // question and the strip.
        QDateTime startFace = now;
        startFace.setMSecsSinceEpoch(c.startUtcMs);
        r.measuredDay = startFace.date();
        r.measuredTimes.start = startFace.time().toString(QStringLiteral("HH:mm:ss"));
        r.measuredTimes.seconds = c.durationSeconds;
        r.label21 = r.measuredTimes.start;
        const int h = static_cast<int>(c.durationSeconds / 3600);
        const int m = static_cast<int>(c.durationSeconds / 60 % 60);
        const int sec = static_cast<int>(c.durationSeconds % 60);
        // A record still Running has no end, so hasLabel23 and runCalcultps stay false.
        if (c.status == ConnectionStateFile::Status::Running) {
            // Cut off while timed: offered when its plan was known or a whole
            // minute of it was kept.
            r.label22 = QStringLiteral("Problème");
            r.recoveryMark = c.plan != 0 || c.durationSeconds >= 60;
            return r;
        }
        r.measuredTimes.end = timeOnFace(c.endUtcMs, now);
        QString endText = r.measuredTimes.end;
        const bool pastMidnight = shownPastMidnight(r.measuredTimes.start, endText);
        r.label22 = endText;
        r.label23 = strip23(h, m, sec);
        r.hasLabel23 = true;
        // Only an Ended record is checked against the log: a count grown past the one stored at
        // its end means it was recorded. Recorded or Dismissed records get no mark.
        if (c.status == ConnectionStateFile::Status::Ended) {
            const auto count = LogFile(apppath).readCount();
            r.recordedSince = c.logCount >= 0 && count.ok() && count.value() > c.logCount;
            r.recoveryMark = !r.recordedSince;
        }
        // calcultps runs only when midnight was crossed and no recovery question follows, because
        // a Yes fills the panel from the question instead.
        r.runCalcultps = pastMidnight && !r.recoveryMark;
        return r;
    }

    r.label21 = storedText(s.start);
    // On temp.don's own path, an unwritten end is a cut-off connection, marked for recovery only
    // when its mark is exactly 1.
    if (s.end.equalsZero()) {
        r.label22 = QStringLiteral("Problème");
        r.recoveryMark = s.mark == 1;
        return r;
    }
    QString endText = storedText(s.end);
    // With a zero start there is nothing to compare, so the end is shown as stored and calcultps
    // is not run.
    if (!s.start.equalsZero()) {
        r.runCalcultps = shownPastMidnight(storedText(s.start), endText);
    }
    // Here the duration comes from temp.don's stored text, not from the start and end.
    const HMS d = splitTimeText(storedText(s.duration));
    r.label23 = strip23(d.h, d.m, d.s);
    r.hasLabel23 = true;
    r.label22 = endText;
    return r;
}

RecoveryQuestion recoveryQuestion(const StartupReading& reading) {
    RecoveryQuestion q;
    // A measured connection supplies seconds and a start day. temp.don supplies only its stored
    // hours and minutes, leaving seconds empty and the day invalid.
    if (reading.measured) {
        const qint64 d = reading.measured->durationSeconds;
        q.hours = zero(static_cast<int>(d / 3600));
        q.minutes = zero(static_cast<int>(d / 60 % 60));
        q.seconds = zero(static_cast<int>(d % 60));
        q.day = reading.measuredDay;
        q.plan = reading.measured->plan;
    } else {
        q.hours = storedText(reading.state.hours);
        q.minutes = storedText(reading.state.minutes);
        q.plan = reading.state.plan;
    }
    // Seconds never appear in the question, even for a measured connection.
    q.text = QStringLiteral("Horodial a détecté une connexion de ") + q.hours +
             QStringLiteral("h ") + q.minutes + QStringLiteral("' non enregistrée.") +
             QStringLiteral("\rSouhaitez vous la saisir maintenant ?");
    return q;
}

StoreError keepRecoveryAnswer(const QString& apppath, const StartupReading& reading, bool yes) {
    // temp.don's mark goes down while the file still holds the connection offered
    // (a connection seen since has its own).
    StoreError error;
    // The mark is cleared only while temp.don keeps the start that was read and a non-zero mark. A
    // read failure becomes the error, but the record is still handled.
    const auto temp = StateFile(apppath).read();
    if (!temp.ok()) {
        error = temp.error();
    } else if (temp.value().start == reading.state.start && temp.value().mark != 0) {
        error = StateFile(apppath).writeInteger(StateFile::Mark, 0);
    }
    if (!reading.measured) {
        return error;
    }
    ConnectionStateFile file(apppath);
    const auto stored = file.read();
    // temp.don's error, if any, is reported in place of the record's read error.
    if (!stored.ok()) {
        return error ? error : stored.error();
    }
    if (!stored.value() || stored.value()->sequence != reading.measured->sequence) {
        // A new connection took the record meanwhile.
        return error;
    }
    ConnectionStateFile::Record r = *reading.measured;
    if (yes) {
        // A Running record gets start plus the measured duration as its end; 3725 s puts it
        // 3,725,000 ms later.
        if (r.status == ConnectionStateFile::Status::Running) {
            r.endUtcMs = r.startUtcMs + qint64(r.durationSeconds) * 1000;
        }
        r.status = ConnectionStateFile::Status::Ended;
        const auto count = LogFile(apppath).readCount();
        // The next readLastConnection compares the log count against this stored value. A failed
        // count stores -1, which never counts as recorded.
        r.logCount = count.ok() ? static_cast<qint16>(count.value()) : qint16(-1);
    } else {
        r.status = ConnectionStateFile::Status::Dismissed;
    }
    const StoreError written = file.write(r);
    // temp.don's error takes precedence over the record's write error.
    return error ? error : written;
}

} // namespace horodial
