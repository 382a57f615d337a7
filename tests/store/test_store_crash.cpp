// A child process works on every data file in a loop and is killed with SIGKILL
// at a random instant; after each kill the files are checked from their raw bytes
// and the counts against the operations the child finished, then the next child
// carries on over what the last one left.
#include "StoreInvariants.h"
#include "TestEnvironment.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/PlanJournal.h"
#include "store/StateFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace horodial;
using horodial::test::FolderBytes;
using horodial::test::TempDataDir;

namespace {

// The operations of the child, one letter each on the progress pipe.
enum Op : char {
    LogAppend = 'a',
    LogRewrite = 'r',
    LogDelete = 'd',
    LogOrder = 'o',
    LogLayout = 'l',
    PlanCreate = 'c',
    PlanUpdate = 'u',
    PlanRemove = 'x',
    PlanDefault = 'f',
    PlanRepair = 'p',
    AssocAppend = 'A',
    AssocRemove = 'X',
    AssocBlock = 'B',
    StateWrite = 's',
};

const std::vector<std::pair<Op, int>> kWeights = {
    {LogAppend, 5},   {LogRewrite, 2},  {LogDelete, 2},  {LogOrder, 1},    {LogLayout, 1},
    {PlanCreate, 2},  {PlanUpdate, 2},  {PlanRemove, 1}, {PlanDefault, 1}, {PlanRepair, 1},
    {AssocAppend, 3}, {AssocRemove, 2}, {AssocBlock, 1}, {StateWrite, 2},
};

// Log record n as the child writes it (rewritten: with other hours, minutes and
// class); the check knows every field from n alone.
TarcomRec logRecord(int n, bool rewritten) {
    TarcomRec r;
    r.heure = static_cast<quint8>((rewritten ? n + 1 : n) % 24);
    r.minute = static_cast<quint8>((rewritten ? n + 2 : n) % 60);
    r.seconde = static_cast<quint8>(n * 7 % 60);
    r.jour = static_cast<quint8>(n % 28 + 1);
    r.mois = static_cast<quint8>(n % 12 + 1);
    r.annee = static_cast<qint16>(2000 + n % 20);
    r.fai = static_cast<quint8>(n % 9 + 1);
    r.tarif = static_cast<quint8>(rewritten ? 7 : n % 5);
    return r;
}

// The volume the child records with log record n: odd records have one, even
// ones are typed by hand.
std::optional<TrafficVolume> volumeFor(int n) {
    if (n % 2 == 0) {
        return std::nullopt;
    }
    return TrafficVolume{quint64(n) * 1000 + 7, quint64(n)};
}

PlanFiles::PlanInput planFor(int n, bool updated) {
    PlanFiles::PlanInput in;
    in.name = QStringLiteral("%1%2").arg(updated ? QLatin1Char('M') : QLatin1Char('P')).arg(n);
    in.tarif = (n + updated) % 5;
    in.heures = n % 150 + 1;
    in.resetDay = (updated ? n + 3 : n) % 28 + 1;
    in.active = n % 2 == 0;
    in.arrondi = updated;
    in.ajout35 = !updated;
    return in;
}

QString entryFor(int plan) {
    return QStringLiteral("E%1").arg(plan);
}

// ---- the child ----

void say(int fd, char kind, Op op) {
    const char message[2] = {kind, op};
    if (::write(fd, message, 2) != 2) {
        ::_exit(4);
    }
}

[[noreturn]] void fail(int fd, Op op, const QString& why) {
    say(fd, 'F', op);
    const QByteArray text = why.toUtf8() + '\n';
    (void)!::write(fd, text.constData(), static_cast<size_t>(text.size()));
    ::_exit(3);
}

template <class T> T pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

[[noreturn]] void runChild(const QString& folder, int fd, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Op> bag;
    for (const auto& [op, weight] : kWeights) {
        bag.insert(bag.end(), static_cast<std::size_t>(weight), op);
    }
    LogFile log(folder);
    PlanFiles plans(folder);
    AssocFile assoc(folder);
    StateFile state(folder);
    QElapsedTimer alive;
    alive.start();
    while (alive.elapsed() < 10000) { // never outlives a parent that forgot it
        const Op op = pick(rng, bag);
        // What the operation needs to know, read before it starts.
        const auto logCount = log.readCount();
        const auto planAll = plans.readAll();
        const auto assocAll = assoc.readAll();
        if (!logCount.ok() || !planAll.ok() || !assocAll.ok()) {
            fail(fd, op,
                 QStringLiteral("read: ") + logCount.error().text + planAll.error().text +
                     assocAll.error().text);
        }
        std::vector<int> live;
        for (const auto& p : planAll.value().plans) {
            if (p.live()) {
                live.push_back(p.n);
            }
        }
        std::vector<int> unassociated = live;
        for (const auto& r : assocAll.value().records) {
            std::erase(unassociated, int(r.fai));
        }
        const int count = logCount.value();
        const int assocCount = assocAll.value().count;
        if (((op == LogRewrite || op == LogDelete) && count == 0) ||
            (op == PlanCreate && planAll.value().count >= PlanFiles::kMaxPlans - 5) ||
            ((op == PlanUpdate || op == PlanDefault) && live.empty()) ||
            (op == PlanRemove && live.size() < 2) || (op == AssocAppend && unassociated.empty()) ||
            (op == AssocRemove && assocCount == 0)) {
            continue;
        }

        say(fd, 'B', op);
        StoreError e;
        std::uniform_int_distribution<int> slot(1, std::max(1, count));
        switch (op) {
        case LogAppend: {
            auto n = log.append(logRecord(count + 1, false), volumeFor(count + 1));
            e = n.error();
            if (n.ok() && n.value() != count + 1) {
                fail(fd, op, QStringLiteral("appended as %1").arg(n.value()));
            }
            break;
        }
        case LogRewrite: {
            const int n = slot(rng);
            e = log.rewrite(n, logRecord(n, true));
            break;
        }
        case LogDelete:
            e = log.markDeleted(slot(rng));
            break;
        case LogOrder:
            e = log.writeOrdre(static_cast<qint16>(rng() % 2));
            break;
        case LogLayout:
            e = log.writeTailecr(pick(rng, std::vector<qint16>{640, 800, 1024}));
            break;
        case PlanCreate:
            e = plans.create(planFor(planAll.value().count + 1, false)).error();
            break;
        case PlanUpdate: {
            const int n = pick(rng, live);
            e = plans.update(n, planFor(n, true));
            break;
        }
        case PlanRemove: {
            const int n = pick(rng, live);
            e = plans.remove(n, planAll.value().faidef == n, QList<int>(live.begin(), live.end()));
            break;
        }
        case PlanDefault:
            e = plans.writeDefault(pick(rng, live));
            break;
        case PlanRepair:
            e = plans.repairResetDays();
            break;
        case AssocAppend: {
            const int plan = pick(rng, unassociated);
            e = assoc.append(entryFor(plan), plan);
            break;
        }
        case AssocRemove:
            e = assoc.remove(std::uniform_int_distribution<int>(1, assocCount)(rng));
            break;
        case AssocBlock:
            e = assoc.writeBlocked(rng() % 2 == 0);
            break;
        case StateWrite:
            e = state.write({{StateFile::End, StoredValue::timeOfDay(QTime(0, 0).addSecs(
                                                  static_cast<int>(rng() % 86400)))},
                             {StateFile::Duration, StoredValue::text(QStringLiteral("00:42:17"))},
                             {StateFile::Plan, StoredValue::integer(live.empty() ? 0 : live[0])},
                             {StateFile::Mark, StoredValue::integer(1)}});
            break;
        }
        if (e.failed()) {
            fail(fd, op, e.text);
        }
        say(fd, 'E', op);
    }
    ::_exit(0);
}

// ---- the parent ----

struct Progress {
    std::map<char, int> done;
    char inFlight = 0;
    QString failure;
};

// Appends what the child said to received, until it has finished an operation or
// (with untilFinished false) until it is gone.
void receive(int fd, QByteArray& received, bool untilFinished) {
    const auto finished = [&received] {
        for (qsizetype i = 0; i + 1 < received.size(); i += 2) {
            if (received[i] != 'B') {
                return true;
            }
        }
        return false;
    };
    char buffer[4096];
    while (!(untilFinished && finished())) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        received.append(buffer, n);
    }
}

Progress parseProgress(const QByteArray& all) {
    Progress p;
    for (qsizetype i = 0; i + 1 < all.size(); i += 2) {
        const char kind = all[i];
        const char op = all[i + 1];
        if (kind == 'B') {
            p.inFlight = op;
        } else if (kind == 'E') {
            ++p.done[op];
            p.inFlight = 0;
        } else {
            p.failure = QString::fromUtf8(all.mid(i + 2));
            break;
        }
    }
    return p;
}

template <class T> T at(const QByteArray& bytes, qint64 pos) {
    if (pos < 1 || pos - 1 + qint64(sizeof(T)) > bytes.size()) {
        return T{};
    }
    return qFromLittleEndian<T>(bytes.constData() + pos - 1);
}

// What the child wrote, field by field: each counted record is the one the child
// appended for its slot, or its rewrite; each plan and association carries the
// names the child gives them.
QStringList contentFaults(const FolderBytes& files) {
    QStringList faults;
    const QByteArray log = files.value(QStringLiteral("tarcom.don"));
    for (int n = 1; n <= at<qint16>(log, 1); ++n) {
        const qint64 pos = 15LL * n;
        const auto matches = [&](const TarcomRec& r) {
            return at<quint8>(log, pos + 4) == r.heure && at<quint8>(log, pos + 5) == r.minute &&
                   at<quint8>(log, pos + 6) == r.seconde && at<quint8>(log, pos + 7) == r.jour &&
                   at<quint8>(log, pos + 8) == r.mois && at<qint16>(log, pos + 9) == r.annee &&
                   at<quint8>(log, pos + 11) == r.fai && at<quint8>(log, pos + 12) == 0 &&
                   at<quint8>(log, pos + 14) == r.tarif;
        };
        if (!matches(logRecord(n, false)) && !matches(logRecord(n, true))) {
            faults << QStringLiteral("tarcom.don: record %1 is not one the child wrote").arg(n);
        }
    }
    // A volume that matches a counted record is the one written for that record.
    const QByteArray volumes = files.value(QStringLiteral("volumes.don"));
    for (int n = 1; n <= at<qint16>(log, 1); ++n) {
        const qint64 pos = 17 + 36LL * (n - 1);
        if (n > int(at<quint32>(volumes, 9)) || at<quint32>(volumes, pos) != quint32(n) ||
            volumes.mid(pos + 3, 11) != log.mid(15LL * n + 3, 11)) {
            continue;
        }
        const std::optional<TrafficVolume> want = volumeFor(n);
        const TrafficVolume got{at<quint64>(volumes, pos + 16), at<quint64>(volumes, pos + 24)};
        if (!want || got != *want) {
            faults << QStringLiteral("volumes.don: record %1 shows a volume not its own").arg(n);
        }
    }
    // Each plan's three records come from one write of the child: all of its
    // creation or all of its last update, never the name of one with the reset
    // day or settings of the other.
    const QByteArray fai = files.value(QStringLiteral("fai.don"));
    const QByteArray fai2 = files.value(QStringLiteral("fai2.don"));
    const QByteArray fai3 = files.value(QStringLiteral("fai3.don"));
    for (int n = 1; n <= at<qint16>(fai, 1); ++n) {
        const QByteArray name = fai.mid(20 * n, 15).trimmed();
        const bool updated = name == "M" + QByteArray::number(n);
        if (name != "P" + QByteArray::number(n) && !updated) {
            faults << QStringLiteral("fai.don: plan %1 is named %2")
                          .arg(n)
                          .arg(QString::fromLatin1(name));
            continue;
        }
        const PlanFiles::PlanInput want = planFor(n, updated);
        const bool fixedHours = want.tarif == 1;
        if (at<quint8>(fai, 20LL * n + 16) != want.tarif ||
            at<quint8>(fai, 20LL * n + 17) != (fixedHours ? want.heures : 0) ||
            at<qint16>(fai, 20LL * n + 18) != (fixedHours && want.active ? -1 : 0) ||
            at<qint16>(fai2, 10LL * n + 2) != want.resetDay ||
            at<qint16>(fai3, 16LL * n + 4) != (want.arrondi ? 100 : 0) ||
            at<qint16>(fai3, 16LL * n + 14) != (want.ajout35 ? 100 : 0)) {
            faults << QStringLiteral("plan %1: named %2 with the other records of another write")
                          .arg(n)
                          .arg(QString::fromLatin1(name));
        }
    }
    const QByteArray assoc = files.value(QStringLiteral("assoc.don"));
    for (int i = 1; i <= at<qint16>(assoc, 1); ++i) {
        const QByteArray name = assoc.mid(27 * i - 1, 25).trimmed();
        if (name != "E" + QByteArray::number(at<qint16>(assoc, 27LL * i + 25))) {
            faults << QStringLiteral("assoc.don: record %1 pairs %2 with another plan")
                          .arg(i)
                          .arg(QString::fromLatin1(name));
        }
    }
    return faults;
}

// Whether a count is the one expected after the finished operations, or the one
// after the operation cut short as well, which may or may not have taken effect.
bool countFits(int got, int expected, int inFlightChange) {
    return got == expected || (inFlightChange != 0 && got == expected + inFlightChange);
}

} // namespace

TEST(StoreCrash, KilledAtRandomInstantsLeavesEveryFileWhole) {
    constexpr int kTrials = 120;
    TempDataDir dir;
    std::mt19937 rng(20020305);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    int cutShort = 0;
    int plansPutBack = 0;
    std::map<char, int> cutOps;
    int opsDone = 0;
    QElapsedTimer timer;
    timer.start();
    for (int trial = 0; trial < kTrials; ++trial) {
        const FolderBytes start = test::readDataFiles(dir.path());
        const test::StoreCounts base = test::readCounts(start);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runChild(dir.path(), fds[1], static_cast<unsigned>(trial));
        }
        ::close(fds[1]);
        // The kill comes at a random instant once the child has finished its first
        // operation: the first writes of a child forked from a big process copy
        // its pages, which under the sanitizers and a loaded machine takes longer
        // than the whole delay.
        QByteArray said;
        receive(fds[0], said, true);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        receive(fds[0], said, false);
        ::close(fds[0]);
        const Progress progress = parseProgress(said);
        ASSERT_TRUE(progress.failure.isEmpty())
            << "trial " << trial << ": " << progress.failure.toStdString();
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "trial " << trial;

        // What the next start does first: a change of the plans cut short is put back.
        const bool journalLeft = QFile::exists(dir.file(PlanJournal::fileName()));
        ASSERT_FALSE(PlanFiles(dir.path()).rollBackJournal()) << "trial " << trial;
        plansPutBack += journalLeft;
        const FolderBytes files = test::readDataFiles(dir.path());
        ASSERT_FALSE(files.contains(PlanJournal::fileName())) << "trial " << trial;
        const QStringList faults = test::storeInvariantFaults(files) + contentFaults(files);
        ASSERT_TRUE(faults.isEmpty()) << "trial " << trial << " (cut in '" << progress.inFlight
                                      << "'): " << faults.join(QLatin1Char('\n')).toStdString();

        const auto done = [&](Op op) {
            const auto it = progress.done.find(op);
            return it == progress.done.end() ? 0 : it->second;
        };
        const auto inFlight = [&](Op op) { return progress.inFlight == op ? 1 : 0; };
        const test::StoreCounts now = test::readCounts(files);
        EXPECT_TRUE(countFits(now.log, base.log + done(LogAppend), inFlight(LogAppend)))
            << "trial " << trial << ": log count " << now.log;
        EXPECT_TRUE(countFits(now.plans, base.plans + done(PlanCreate), inFlight(PlanCreate)))
            << "trial " << trial << ": plan count " << now.plans;
        EXPECT_TRUE(countFits(now.assocs, base.assocs + done(AssocAppend) - done(AssocRemove),
                              inFlight(AssocAppend) - inFlight(AssocRemove)))
            << "trial " << trial << ": association count " << now.assocs;

        for (const auto& [op, n] : progress.done) {
            opsDone += n;
        }
        if (progress.inFlight != 0) {
            ++cutShort;
            ++cutOps[progress.inFlight];
        }
    }
    const test::StoreCounts end = test::readCounts(test::readDataFiles(dir.path()));
    std::cout << "crash: " << kTrials << " kills in " << timer.elapsed() << " ms, " << opsDone
              << " operations finished, " << cutShort << " kills inside an operation (";
    for (const auto& [op, n] : cutOps) {
        std::cout << op << ':' << n << ' ';
    }
    std::cout << "), " << plansPutBack << " plan changes put back, final counts: log " << end.log
              << ", plans " << end.plans << ", associations " << end.assocs << '\n';
    EXPECT_GE(cutShort, kTrials / 4) << "kills should land inside operations";
}
