// Feeds arbitrary bytes to every data file reader: the input is cut into six
// parts (one per data file) at the byte 0x1E, each part written as one file, then
// every read operation runs over them.
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace horodial;

namespace {

const QString& folder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/horodial-fuzz-XXXXXX"));
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

void put(const QString& name, const QByteArray& bytes) {
    QFile f(folder() + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\x1e');
    const QString names[] = {LogFile::fileName(),   PlanFiles::faiName(),  PlanFiles::fai2Name(),
                             PlanFiles::fai3Name(), AssocFile::fileName(), StateFile::fileName()};
    for (int i = 0; i < 6; ++i) {
        put(names[i], i < parts.size() ? parts[i] : QByteArray());
    }

    const LogFile log(folder());
    auto all = log.readAll();
    if (all.ok()) {
        volatile int sum = 0;
        for (const TarcomRec& r : all.value().records) {
            sum = sum + r.number() + r.fai;
        }
    }
    (void)log.readRecord(1);
    (void)log.readOrdre();
    (void)log.readTailecr();

    const PlanFiles plans(folder());
    (void)plans.readAll();
    (void)plans.readResetDay(1);
    (void)plans.readDefault();

    const AssocFile assoc(folder());
    (void)assoc.readAll();
    (void)assoc.findByName(QStringLiteral("x"));
    (void)assoc.findByPlan(1);

    const StateFile state(folder());
    auto s = state.read();
    if (s.ok()) {
        (void)s.value().start.toTimeText();
        (void)s.value().end.toTime();
        (void)s.value().duration.toInt();
    }
    return 0;
}
