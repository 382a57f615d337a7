// Feeds arbitrary bytes to every data file reader and to the history build: the
// input is framed into the six data files and the build's settings (FuzzInput.h),
// the files are written to a folder, and every read operation runs over them.
#include "FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace horodial;

namespace {

const QString& folder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/horodial-fuzz-XXXXXX"));
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

void put(const QString& name, const QByteArray& bytes) {
    QFile f(folder() + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(f.fileName()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Input input = fuzz::decode(data, size);
    const auto names = fuzz::Input::fileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        put(names[i], input.files[i]);
    }

    const LogFile log(folder());
    auto logAll = log.readAll();
    (void)log.readRecord(1);
    (void)log.readCount();
    (void)log.readOrdre();
    (void)log.readTailecr();

    const PlanFiles plans(folder());
    auto planAll = plans.readAll();
    (void)plans.readCount();
    (void)plans.readPlan(1);
    (void)plans.readSettings(1);
    (void)plans.readResetDay(1);
    (void)plans.readDefault();

    const AssocFile assoc(folder());
    (void)assoc.readAll();
    (void)assoc.readBlocked();
    (void)assoc.findByName(QStringLiteral("x"));
    (void)assoc.findByPlan(1);

    const StateFile state(folder());
    auto s = state.read();
    if (s.ok()) {
        (void)s.value().start.toTimeText();
        (void)s.value().end.toTime();
        (void)s.value().duration.toInt();
    }

    if (logAll.ok() && planAll.ok()) {
        const HistoryResult h = buildHistory(input.historyInput(logAll.value(), planAll.value()));
        // Every line and total is looked at, so nothing of the build is left out.
        volatile qint64 seen = h.connectionCount + h.list2Width + h.label68.size();
        for (const HistoryLine& line : h.list2) {
            seen = seen + line.text.size();
        }
        for (const ListLine& line : h.list3) {
            seen = seen + line.text.size();
        }
        for (const BarUpdate& bar : h.bars) {
            seen = seen + bar.caption.size();
        }
        (void)seen;
    }
    return 0;
}
