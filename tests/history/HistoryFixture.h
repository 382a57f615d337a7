/*
 * Builds log and plan snapshots in memory so history tests can call buildHistory without touching
 * files. Tests add plans with addPlan and connections with add, each numbered from one in the
 * order added; volumesOf makes a volume snapshot matched to those records, and input or build
 * wraps the two snapshots. Because input stores the addresses of log and plans, the fixture must
 * outlive any HistoryInput it returns.
 */
#pragma once

#include "TestRecords.h"

#include "history/HistoryBuilder.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/VolumeFile.h"

namespace horodial::test {

// Log and plan snapshots built in memory, as the store reads them.
struct HistoryFixture {
    LogFile::Snapshot log;
    PlanFiles::Snapshot plans;

    // The new plan's number is one more than the plans already held, so the first plan is 1;
    // plans.count follows it and the number is returned. An active plan stores -1 in actif, an
    // inactive one 0.
    int addPlan(const QString& name, int tarif, int heures, int resetDay, bool active,
                bool deleted = false) {
        PlanFiles::Plan p;
        p.n = static_cast<int>(plans.plans.size()) + 1;
        p.rec.num = static_cast<quint8>(p.n);
        // Passing true to leftJustified pads the name to exactly 15 characters and cuts a longer
        // one: "Wanadoo" gets 8 trailing spaces.
        p.rec.nom = name.leftJustified(15, QLatin1Char(' '), true);
        p.rec.tarif = static_cast<quint8>(tarif);
        p.rec.heures = static_cast<quint8>(heures);
        p.rec.actif = active ? -1 : 0;
        p.settings.etat = deleted ? Fai3Rec::kDeleted : Fai3Rec::kLive;
        p.resetDay = StoredValue::integer(static_cast<qint16>(resetDay));
        plans.plans.push_back(p);
        plans.count = p.n;
        return p.n;
    }

    // Returns the record's 1-based position, which is also written into numero as a float: the
    // third call returns 3 and stores 3.0. A deleted record stays in the log with supprime set to
    // 1.
    int add(int h, int m, int s, int day, int month, int year, int plan, int tarif,
            bool deleted = false) {
        TarcomRec r = connection(h, m, s, day, month, year, plan, tarif);
        r.supprime = deleted ? 1 : 0;
        log.records.push_back(r);
        log.count = static_cast<int>(log.records.size());
        log.records.back().numero = static_cast<float>(log.count);
        return log.count;
    }

    // The volumes kept for log records, keyed by the records as they are
    // now: record n of `kept` received n x received bytes and sent n x sent.
    VolumeFile::Snapshot volumesOf(std::initializer_list<int> kept, quint64 received,
                                   quint64 sent) const {
        VolumeFile::Snapshot v;
        // Entries are sized to every log record so that record n always sits at index n-1; records
        // not listed in kept keep a default entry. Each n in kept must be from 1 to the record
        // count. Example: kept {2} with received 100 gives entry 1 a received count of 200.
        v.entries.resize(log.records.size());
        for (const int n : kept) {
            const TarcomRec& rec = log.records[static_cast<std::size_t>(n - 1)];
            v.entries[static_cast<std::size_t>(n - 1)] = {
                n, VolumeFile::keyOf(rec), {quint64(n) * received, quint64(n) * sent}};
        }
        return v;
    }

    HistoryInput input(DateMode mode, int d, int m, int y, int planFilter = -1) const {
        HistoryInput in;
        in.log = &log;
        in.plans = &plans;
        in.mode = mode;
        in.planFilter = planFilter;
        in.todayDay = d;
        in.todayMonth = m;
        in.todayYear = y;
        in.resol = 1024;
        in.barFullWidth = 5535;
        return in;
    }

    HistoryResult build(DateMode mode, int d, int m, int y, int planFilter = -1) const {
        return buildHistory(input(mode, d, m, y, planFilter));
    }
};

} // namespace horodial::test
