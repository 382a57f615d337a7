#include "store/StateFile.h"

#include "store/RecordTable.h"

namespace horodial {

StateFile::StateFile(QString folder) : m_folder(std::move(folder)) {}

QString StateFile::path() const {
    return dataFilePath(m_folder, fileName());
}

StoreResult<StateFile::State> StateFile::read() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    State s;
    for (auto [field, target] :
         {std::pair{Start, &s.start}, std::pair{End, &s.end}, std::pair{Duration, &s.duration},
          std::pair{Minutes, &s.minutes}, std::pair{Hours, &s.hours}}) {
        auto v = readStoredValue(f, field);
        if (!v.ok()) {
            return v.error();
        }
        *target = v.value();
    }
    auto tail = f.read(Plan, Mark - Plan + 2);
    if (!tail.ok()) {
        return tail.error();
    }
    s.plan = tail.value().int16At(Plan);
    s.mark = tail.value().int16At(Mark);
    return s;
}

StoreError StateFile::write(const std::vector<Write>& writes) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    UndoLog undo;
    for (const Write& w : writes) {
        const QByteArray data = (w.field == Plan || w.field == Mark)
                                    ? bytes::int16(w.value.toInteger())
                                    : w.value.encode();
        if (auto e = undo.write(f, w.field, data)) {
            return undo.undo(e);
        }
    }
    if (auto e = f.sync()) {
        return undo.undo(e);
    }
    return {};
}

StoreError StateFile::writeInteger(Field field, qint16 value) {
    return write({{field, StoredValue::integer(value)}});
}

StoreError StateFile::ensureExists() const {
    RecordFile f;
    return f.open(path(), RecordFile::Mode::ReadWrite);
}

} // namespace horodial
