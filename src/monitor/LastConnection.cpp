#include "monitor/LastConnection.h"

#include "shared/Align.h"
#include "shared/TimeText.h"
#include "store/PlanFiles.h"

namespace horodial {

QString storedText(const StoredValue& value) {
    return value.toTimeText();
}

CalcultpsResult calcultps(const QString& apppath, bool fromStartup) {
    CalcultpsResult r;
    StateFile file(apppath);
    const auto read = file.read();
    if (!read.ok()) {
        r.error = read.error();
        return r;
    }
    const StateFile::State& s = read.value();
    r.label21 = storedText(s.start);
    r.label22 = storedText(s.end);
    if (!s.end.equalsZero()) {
        r.ended = true;
        const DurationResult d = connectionDuration(storedText(s.start), storedText(s.end));
        r.text1 = {zero(d.h), zero(d.m), zero(d.s)};
        r.crossedMidnight = d.crossedMidnight;
        if (d.crossedMidnight) {
            // The falling edge wrote the plain difference; across midnight it is
            // replaced by the duration counted through 24:00.
            r.error = file.write({{StateFile::Duration, StoredValue::text(d.text())}});
        }
        r.showEntryPanel = true;
        if (fromStartup) {
            return r;
        }
    } else {
        r.label22 = QStringLiteral("Fin anormale");
    }
    const auto count = PlanFiles(apppath).readCount();
    if (!count.ok()) {
        if (!r.error) {
            r.error = count.error();
        }
        return r;
    }
    r.selectOnlyPlan = count.value() == 1;
    return r;
}

StartupReading readLastConnection(const QString& apppath) {
    StartupReading r;
    const auto read = StateFile(apppath).read();
    if (!read.ok()) {
        r.error = read.error();
        return r;
    }
    r.state = read.value();
    const StateFile::State& s = r.state;
    r.label21 = storedText(s.start);
    if (s.end.equalsZero()) {
        r.label22 = QStringLiteral("Problème");
        r.recoveryMark = s.mark == 1;
        return r;
    }
    QString endText = storedText(s.end);
    if (!s.start.equalsZero()) {
        const HMS start = splitTimeText(storedText(s.start));
        const HMS end = splitTimeText(endText);
        if (end.h < start.h) {
            // Shown past 24:00, so that the end reads after the start.
            endText = QString::number(end.h + 24) + endText.mid(2);
            r.runCalcultps = true;
        }
    }
    const HMS d = splitTimeText(storedText(s.duration));
    r.label23 = esp2(d.h) + QStringLiteral("h") + esp2(d.m) + QStringLiteral("'") + esp2(d.s) +
                QStringLiteral("''");
    r.hasLabel23 = true;
    r.label22 = endText;
    return r;
}

RecoveryQuestion recoveryQuestion(const StateFile::State& state) {
    RecoveryQuestion q;
    q.hours = storedText(state.hours);
    q.minutes = storedText(state.minutes);
    q.plan = state.plan;
    q.text = QStringLiteral("Horodial a détecté une connexion de ") + q.hours +
             QStringLiteral("h ") + q.minutes + QStringLiteral("' non enregistrée.") +
             QStringLiteral("\rSouhaitez vous la saisir maintenant ?");
    return q;
}

} // namespace horodial
